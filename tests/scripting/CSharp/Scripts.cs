using System.Collections.Generic;

// Counts every call the engine and GOList make.
public class Counter : Template
{
    public static int constructed, starts, updates, fixedUpdates;
    public static List<string> events = new List<string>();
    public int tag;

    public Counter(uint entity) : base(entity) { constructed += 1; }

    public override void Start() { starts += 1; }
    public override void Update() { updates += 1; }
    public override void FixedUpdate() { fixedUpdates += 1; }
    public override void OnTriggerEnter(uint other) { events.Add("enter " + entity + " " + other); }
    public override void OnTriggerUpdate(uint other) { events.Add("stay " + entity + " " + other); }
    public override void OnTriggerExit(uint other) { events.Add("exit " + entity + " " + other); }
    public override void OnCollision(uint other) { events.Add("collision " + entity + " " + other); }

    public static void Reset()
    {
        constructed = starts = updates = fixedUpdates = 0;
        events.Clear();
    }
    public static string Events() { return string.Join(";", events.ToArray()); }
}

// Throws from every call.
public class Thrower : Template
{
    public static int calls;
    public Thrower(uint entity) : base(entity) { }
    public override void Start() { calls += 1; throw new System.Exception("Start failed"); }
    public override void Update() { calls += 1; throw new System.Exception("Update failed"); }
    public override void FixedUpdate() { calls += 1; throw new System.Exception("FixedUpdate failed"); }
}

// An OnTriggerEnter that takes two parameters never hears from the engine.
public class TwoParameterTrigger : Template
{
    public static int calls;
    public TwoParameterTrigger(uint entity) : base(entity) { }
    public void OnTriggerEnter(uint other, int extra) { calls += 1; }
}

// A script with a static method for the invoker.
public class Invokable : Template
{
    public static int staticCalls, instanceCalls;
    public Invokable(uint entity) : base(entity) { }
    public static void Ping() { staticCalls += 1; }
    public void Poke() { instanceCalls += 1; }
}

public class InvokableChild : Invokable
{
    public InvokableChild(uint entity) : base(entity) { }
}
