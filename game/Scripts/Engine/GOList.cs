using System.Collections.Generic;

// The registry of the engine's script objects, by entity. The engine calls Start when a map begins
// (the registry empties), StartAll after a map's entities were made, UpdateAll once per frame,
// FixedUpdateAll once per fixed step and RemoveGameObject before an entity is destroyed.
//
// The loops call the scripts registered when the loop began, in registration order. A script
// spawned during a loop is called from the next loop on; a script removed during a loop is not
// called again; a map reload during a loop (which calls Start) ends the loop. An exception thrown
// by one script is reported and the loop goes on with the next one.
public static class GOList
{
    static readonly List<Template> scripts = new List<Template>();
    static readonly Dictionary<uint, GameObject> gameObjects = new Dictionary<uint, GameObject>();
    static readonly Dictionary<uint, List<Template>> scriptsByEntity = new Dictionary<uint, List<Template>>();
    static int generation;
    static int removedCount;
    static int loopDepth;
    static Template[] snapshot = new Template[64];

    public static int ScriptCount { get { return scripts.Count - removedCount; } }

    // The GameObject of an entity, or null.
    public static GameObject Get(uint entity)
    {
        GameObject found;
        return gameObjects.TryGetValue(entity, out found) ? found : null;
    }

    // The first live script of the entity that is a T, or null.
    public static T GetScript<T>(uint entity) where T : Template
    {
        List<Template> list;
        if (!scriptsByEntity.TryGetValue(entity, out list))
            return null;
        foreach (Template script in list)
        {
            T typed = script as T;
            if (typed != null && !script.removed)
                return typed;
        }
        return null;
    }

    internal static void AddGameObject(GameObject gameObject) { gameObjects[gameObject.entity] = gameObject; }

    internal static void AddScript(Template script)
    {
        scripts.Add(script);
        List<Template> list;
        if (!scriptsByEntity.TryGetValue(script.entity, out list))
        {
            list = new List<Template>();
            scriptsByEntity.Add(script.entity, list);
        }
        list.Add(script);
    }

    public static void Start()
    {
        foreach (Template script in scripts)
            script.removed = true;
        scripts.Clear();
        gameObjects.Clear();
        scriptsByEntity.Clear();
        removedCount = 0;
        ++generation;
    }

    public static void RemoveGameObject(uint entity)
    {
        gameObjects.Remove(entity);
        List<Template> list;
        if (!scriptsByEntity.TryGetValue(entity, out list))
            return;
        scriptsByEntity.Remove(entity);
        foreach (Template script in list)
        {
            if (!script.removed)
            {
                script.removed = true;
                ++removedCount;
            }
        }
    }

    public static void StartAll() { Run(Phase.Start); }
    public static void UpdateAll() { Run(Phase.Update); }
    public static void FixedUpdateAll() { Run(Phase.FixedUpdate); }

    enum Phase { Start, Update, FixedUpdate }

    static void Run(Phase phase)
    {
        if (removedCount > 0)
        {
            scripts.RemoveAll(s => s.removed);
            removedCount = 0;
        }
        int count = scripts.Count;
        Template[] list;
        if (loopDepth == 0)
        {
            if (snapshot.Length < count)
                snapshot = new Template[System.Math.Max(count, snapshot.Length * 2)];
            list = snapshot;
        }
        else
        {
            // A loop inside a loop (a map reload from a script) gets its own copy.
            list = new Template[count];
        }
        scripts.CopyTo(0, list, 0, count);
        int started = generation;
        ++loopDepth;
        try
        {
            for (int i = 0; i < count && generation == started; ++i)
            {
                Template script = list[i];
                if (script.removed)
                    continue;
                try
                {
                    switch (phase)
                    {
                    case Phase.Start:
                        if (script.startedByList)
                            continue;
                        script.startedByList = true;
                        script.Start();
                        break;
                    case Phase.Update:
                        script.Update();
                        break;
                    case Phase.FixedUpdate:
                        script.FixedUpdate();
                        break;
                    }
                }
                catch (System.Exception e)
                {
                    Report(script, phase, e);
                }
            }
        }
        finally
        {
            --loopDepth;
            System.Array.Clear(list, 0, count);
        }
    }

    static void Report(Template script, Phase phase, System.Exception e)
    {
        Internal_ReportScriptFailure("Script " + script.GetType().Name + " of entity " + script.entity
            + " failed in " + phase + ": " + e);
    }

    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void Internal_ReportScriptFailure(string text);
}
