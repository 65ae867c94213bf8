namespace TestGame
{
    // Shares its simple name with the engine's Camera: lookups by name find the engine's class.
    public class Camera
    {
        public int fromGame;
    }

    // Two overloads of one name: only the first in the method list is reachable by name.
    public class Overloads
    {
        public static int calls;
        public static void Twice() { calls += 1; }
        public static void Twice(int amount) { calls += amount; }
    }
}

// Script classes with inherited fields.
public class BaseScript : Template
{
    public int baseValue = 1;
    public BaseScript(uint entity) : base(entity) { }
    public static int helloCalls;
    public void Hello() { helloCalls += 1; }
}

public class DerivedScript : BaseScript
{
    public float ownValue = 2.0f;
    public DerivedScript(uint entity) : base(entity) { }
}

// Derives from a class of the other assembly: no inherited entries.
public class GameSideObject : GameObject
{
    public int extra;
    public GameSideObject(uint entity) : base(entity) { }
}

// Two classes of one simple name in one assembly: only the first type definition enters its table,
// and the second one's methods are not reachable by name.
namespace First
{
    public class Twin
    {
        public static int FirstTwinMethod() { return 1; }
    }
}

namespace Second
{
    public class Twin
    {
        public static int SecondTwinMethod() { return 2; }
    }
}
