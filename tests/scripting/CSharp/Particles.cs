// A script that launches a one-shot emitter prefab, turns it upward and notes the frame in which it
// finds the emitter's entity gone.
public class Launcher : Template
{
    public static uint firework = GameObject.None;
    public static int updates, goneAt;
    public Launcher(uint entity) : base(entity) { }

    public static void Reset() { firework = GameObject.None; updates = 0; goneAt = 0; }

    public override void Update()
    {
        updates += 1;
        if (firework == GameObject.None)
        {
            firework = Spawn("firework");
            ParticleSystem.SetDirection(firework, new Vector3(0.0f, 1.0f, 0.0f));
            return;
        }
        if (goneAt == 0 && new Transform(firework).name != "firework")
            goneAt = updates;
    }
}

public static class ParticleApi
{
    public static void SetDirection(uint entity, Vector3 direction) { ParticleSystem.SetDirection(entity, direction); }
}
