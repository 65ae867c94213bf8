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

// Moves its entity one unit along x per frame through the Transform API.
public class Mover : Template
{
    static string lastName = "";
    public Mover(uint entity) : base(entity) { }
    public override void Update()
    {
        Vector3 p = transform.localPosition;
        p.x += 1.0f;
        transform.localPosition = p;
        lastName = transform.name;
    }
    public static string LastName() { return lastName; }
}

// The transform natives as scripts reach them, through the engine API, one entry per call.
public static class TransformApi
{
    public static Vector3 Get(uint entity, int which)
    {
        Transform t = new Transform(entity);
        switch (which)
        {
        case 0: return t.localPosition;
        case 1: return t.localRotation;
        case 2: return t.localScale;
        case 3: return t.position;
        case 4: return t.rotation;
        default: return t.scale;
        }
    }

    public static void Set(uint entity, int which, Vector3 value)
    {
        Transform t = new Transform(entity);
        switch (which)
        {
        case 0: t.localPosition = value; break;
        case 1: t.localRotation = value; break;
        case 2: t.localScale = value; break;
        case 3: t.position = value; break;
        case 4: t.rotation = value; break;
        default: t.scale = value; break;
        }
    }

    public static bool GetActive(uint entity) { return new Transform(entity).active; }
    public static void SetActive(uint entity, bool value) { new Transform(entity).active = value; }
    public static void SetParent(uint entity, uint parent, bool keepWorld) { new Transform(entity).SetParent(parent, keepWorld); }
    public static uint GetParent(uint entity) { return new Transform(entity).parent; }
    public static bool HasName(uint entity, string name) { return new Transform(entity).HasName(name); }
    public static string Name(uint entity) { return new Transform(entity).name; }
    public static string Children(uint entity) { return new Transform(entity).GetAllChildrenText(); }
    public static uint ChildByName(uint entity, string name) { return GameObject.GetChildByName(entity, name); }
    public static void Destroy(uint entity) { Template.Destroy(entity); }
    public static uint Spawn(string name) { return Template.Spawn(name); }
    public static uint SpawnAsset(ulong id) { return Template.Spawn(new PrefabAsset(id)); }
}

// Loops that measure native calls from C#.
public static class Bench
{
    public static void EmptyCalls(int count)
    {
        for (int i = 0; i < count; ++i)
            Probe.Nothing();
    }

    public static void AudioCalls(int count)
    {
        for (int i = 0; i < count; ++i)
            Audio.PauseEvent(0);
    }

    public static void Spawns(string prefab, int count)
    {
        for (int i = 0; i < count; ++i)
            Template.Spawn(prefab);
    }

    public static void Vector3Calls(uint entity, int count)
    {
        Transform t = new Transform(entity);
        for (int i = 0; i < count; ++i)
        {
            Vector3 p = t.localPosition;
            p.x += 1.0f;
            t.localPosition = p;
        }
    }
}

// A script whose update makes one native call.
public class BenchScript : Template
{
    public BenchScript(uint entity) : base(entity) { }
    public override void Update() { Vector3 p = transform.localPosition; }
}

// Each changes the world from its first Update: a spawn, an immediate removal of another entity, or
// a map reload. Their own updates are counted.
public class WorldChanger : Template
{
    public int action;       // 0 spawn, 1 remove `target`, 2 reload
    public uint target = GameObject.None;
    public static int updates;
    bool done;
    public WorldChanger(uint entity) : base(entity) { }
    public override void Update()
    {
        updates += 1;
        if (done) return;
        done = true;
        if (action == 0) Probe.Spawn("Counter");
        else if (action == 1) Probe.RemoveNow(target);
        else Probe.ReloadWorld();
    }
}

// Calls of the engine API classes whose natives are registered without their systems' state.
public static class ApiSmoke
{
    public static bool CallAll()
    {
        Debug.Log(null);
        Debug.Log("text");
        Map.Load(null);
        Map.Load("Maps/None.pfb");
        Map.LoadMainMenu();
        return Map.current == "" && Map.AllMaps().Length == 0 && Map.AllStageNames().Length == 0
            && Dialogue.GetRandom() == "" && Dialogue.GetRandom("label") == "Not found";
    }
}

// The Input, Time and Map natives as scripts reach them.
public static class CoreApi
{
    // Held, up, went down this frame, went up this frame: one bit each.
    public static int Key(int code)
    {
        return (Input.GetKey(code) ? 1 : 0) | (Input.GetKeyUp(code) ? 2 : 0) | (Input.GetKeyDown(code) ? 4 : 0)
            | (Input.GetKeyReleased(code) ? 8 : 0);
    }
    public static Vector3 Mouse() { return Input.mousePosition; }
    public static Vector3 MouseNDC() { return Input.mousePositionNDC; }
    public static Vector3 ScreenCenter() { return Input.screenCenter; }
    public static float Delta() { return Time.deltaTime; }
    public static float UnscaledDelta() { return Time.unscaledDeltaTime; }
    public static void Scale(float scale) { Time.SetTimeScale(scale); }
    public static void Quit() { Map.Quit(); }
}
