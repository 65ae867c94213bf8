using System.Collections.Generic;

// Records the calls that clip invokes and sequence states make, with the entity they reach.
public class InvokeLog : Template
{
    public static List<string> calls = new List<string>();
    public InvokeLog(uint entity) : base(entity) { }

    public void Hit() { calls.Add("Hit " + entity); }
    public static void Ping() { calls.Add("Ping"); }
    // Restarts its own animator's clip from inside an invoke.
    public void Restart() { calls.Add("Restart " + entity); RestartAnimation(); }
    // Sets its animator's "go" parameter.
    public void Go() { calls.Add("Go " + entity); SetAnimatorValue("go", true); }
    // Reloads the map from inside an invoke.
    public void Reload() { calls.Add("Reload " + entity); Map.Load("-"); }
    // Queues its own entity for destruction.
    public void Die() { calls.Add("Die " + entity); Destroy(entity); }

    public static void Reset() { calls.Clear(); }
    public static string Calls() { return string.Join(";", calls.ToArray()); }
}

public class InvokeLogChild : InvokeLog
{
    public InvokeLogChild(uint entity) : base(entity) { }
}

// Drives the animator natives of Template from C#.
public static class AnimatorProbe
{
    public static void Set(uint entity, string name, bool value) { new Template(entity).SetAnimatorValue(name, value); }
    public static void Restart(uint entity) { new Template(entity).RestartAnimation(); }
    public static string State(uint entity) { return new Template(entity).GetAnimationState(); }
    public static Vector3 Anchor(uint entity, uint index) { return new Template(entity).GetAnchor(index); }
}

// Sets a parameter of every running sequence.
public static class SequenceProbe
{
    public static void Set(string name, bool value) { Quorvel.SetValue(name, value); }
}
