using System.Collections.Generic;

// Logs its construction (with the entity) and its Start (with its entity's name and its fields).
public class Tagged : Template
{
    public static List<string> log = new List<string>();
    public int value;
    public string label = "";

    public Tagged(uint entity) : base(entity) { log.Add("new " + entity); }
    public override void Start() { log.Add("start " + transform.name + " " + value + " " + label); }

    public static void Reset() { log.Clear(); }
    public static string Log() { return string.Join(";", log.ToArray()); }
}

// Changes the world from inside an instantiation, as armed by the test: from its constructor or its
// Start, it spawns a prefab or reloads the map, for the next `times` constructions or starts.
public class Intruder : Template
{
    public const int SpawnInConstructor = 1, SpawnInStart = 2, ReloadInConstructor = 3, ReloadInStart = 4;
    static int mode, times;
    static string prefab;
    public static List<uint> spawned = new List<uint>();
    public static int reloads;

    public Intruder(uint entity) : base(entity)
    {
        if (mode == SpawnInConstructor || mode == ReloadInConstructor)
            Act();
    }

    public override void Start()
    {
        if (mode == SpawnInStart || mode == ReloadInStart)
            Act();
    }

    static void Act()
    {
        if (times <= 0)
            return;
        times -= 1;
        if (mode == SpawnInConstructor || mode == SpawnInStart)
        {
            spawned.Add(Template.Spawn(prefab));
        }
        else
        {
            reloads += 1;
            Map.Load("-");
        }
    }

    public static void Arm(int newMode, string newPrefab, int newTimes)
    {
        mode = newMode;
        prefab = newPrefab;
        times = newTimes;
        spawned.Clear();
        reloads = 0;
    }
    public static int SpawnCount() { return spawned.Count; }
    public static uint Spawned(int index) { return spawned[index]; }
}

// Makes one map request from its next Update ("<menu>": the main menu, "<null>": a null name), optionally queueing an entity's removal first, and
// records the current map's name after the request.
public class MapRequester : Template
{
    static string request;
    static uint destroyFirst = GameObject.None;
    public static string nameAfter = "";
    public static int updates;

    public MapRequester(uint entity) : base(entity) { }

    public override void Update()
    {
        updates += 1;
        if (request == null)
            return;
        string r = request;
        request = null;
        if (destroyFirst != GameObject.None)
            Template.Destroy(destroyFirst);
        destroyFirst = GameObject.None;
        if (r == "<menu>")
            Map.LoadMainMenu();
        else if (r == "<null>")
            Map.Load(null);
        else
            Map.Load(r);
        nameAfter = Map.current;
    }

    public static void Request(string name, uint destroy)
    {
        request = name;
        destroyFirst = destroy;
        updates = 0;
    }
}

// Reloads the map from a trigger callback.
public class ReloadOnTrigger : Template
{
    public static int calls;
    public ReloadOnTrigger(uint entity) : base(entity) { }
    public override void OnTriggerEnter(uint other) { calls += 1; Map.Load("-"); }
}

// The spawn, map and dialogue natives as scripts reach them.
public static class SceneApi
{
    public static uint Spawn(string name) { return Template.Spawn(name); }
    public static uint SpawnUnder(string name, uint parent) { return Template.Spawn(name, parent); }
    public static uint SpawnAsset(ulong id) { return Template.Spawn(new PrefabAsset(id)); }
    public static uint SpawnAssetUnder(ulong id, uint parent) { return Template.Spawn(new PrefabAsset(id), parent); }

    public static string CurrentMap() { return Map.current; }
    public static void LoadMap(string name) { Map.Load(name); }
    public static void LoadMainMenu() { Map.LoadMainMenu(); }
    public static string AllMaps() { return string.Join("|", Map.AllMaps()); }
    public static string AllStageNames() { return string.Join("|", Map.AllStageNames()); }

    public static string RandomLine() { return Dialogue.GetRandom(); }
    public static string LabelLine(string label) { return Dialogue.GetRandom(label); }
}
