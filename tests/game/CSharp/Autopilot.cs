using System.Collections.Generic;
using System.Globalization;

// Plays the sample game without a player, for the end-to-end tests. On its map root it reports on
// standard output ("autopilot: " lines) the map it starts in; after `frames` frames, and not before
// the map is shown (below), whatever the frame rate, it reports each entity under the root (its name, and for a Spinner its rate and whether it has turned since the
// start) and then acts:
// - `press` (names separated by commas, one per visit of this map): presses the menu button of
//   that name, as a click or Enter would;
// - otherwise `nextMap`: requests that map; "" quits the game; "~" leaves it to the game.
// After a second and at least 5 frames it reports "shown <map>" (the map is on screen, its lights
// counted). From then on it steers the map's "Player" by `steer` (its PlayerController's autoSteer)
// and makes it jump once past each x of `jumpAt` (numbers separated by commas, in order), reporting
// "jump N at X" for each jump the player takes. It reports once "player moved" when the player has
// gone one unit right, "player at goal" when it has reached the flag, "walker arrived" when the map's PathWalker has reached its goal, "crystal
// woken" when the map's Crystal has been woken, and at every frame and fixed step "gems N" when the
// journey's gem count has changed and "counter <text>" when the line of the map's GemCounter
// ("Counter") has.
public class Autopilot : Template
{
    public string nextMap = "";
    public string press = "";
    public int frames = 3;
    public float steer;
    public string jumpAt = "";

    const float ShownAfter = 1.0f;
    static readonly Dictionary<string, int> visits = new Dictionary<string, int>();
    int seen;
    int visit;
    float played;
    bool shown;
    bool acted;
    readonly Dictionary<uint, float> startAngles = new Dictionary<uint, float>();
    uint player = GameObject.None;
    float playerStartX;
    bool moved;
    bool atGoal;
    bool walkerArrived;
    bool crystalWoken;
    int gems = -1;
    float[] jumpMarks = new float[0];
    int jumpsSeen;
    uint counter = GameObject.None;
    string counterText = "";

    public Autopilot(uint entity) : base(entity) { }

    public override void Start()
    {
        string map = Map.current;
        visits.TryGetValue(map, out visit);
        visits[map] = visit + 1;
        Say("start " + map);
        foreach (uint child in transform.GetAllChildren())
            startAngles[child] = new Transform(child).localRotation.z;
        player = GameObject.GetChildByName(entity, "Player");
        if (player != GameObject.None)
            playerStartX = new Transform(player).position.x;
        counter = GameObject.GetChildByName(entity, "Counter");
        string[] marks = jumpAt.Length == 0 ? new string[0] : jumpAt.Split(',');
        jumpMarks = new float[marks.Length];
        for (int i = 0; i < marks.Length; ++i)
            jumpMarks[i] = float.Parse(marks[i], CultureInfo.InvariantCulture);
    }

    public override void FixedUpdate()
    {
        PlayerController controller = GOList.GetScript<PlayerController>(player);
        WatchCount();
        if (controller == null || !shown)
            return;
        controller.autoSteer = steer;
        float x = new Transform(player).position.x;
        while (jumpsSeen < controller.jumps)
        {
            ++jumpsSeen;
            Say("jump " + jumpsSeen + " at " + x.ToString("0.0", CultureInfo.InvariantCulture));
        }
        if (jumpsSeen < jumpMarks.Length && x >= jumpMarks[jumpsSeen])
            controller.Jump();
        if (controller.AtGoal && !atGoal)
        {
            atGoal = true;
            Say("player at goal");
        }
    }

    public override void Update()
    {
        Watch();
        ++seen;
        played += Time.deltaTime;
        if (!shown && seen >= 5 && played >= ShownAfter)
        {
            shown = true;
            Say("shown " + Map.current);
        }
        if (!shown || acted || seen < frames)
            return;
        acted = true;
        foreach (uint child in transform.GetAllChildren())
        {
            Transform t = new Transform(child);
            string line = "entity " + t.name;
            Spinner spinner = GOList.GetScript<Spinner>(child);
            if (spinner != null && startAngles.ContainsKey(child))
                line += " spinner " + spinner.degreesPerSecond.ToString(CultureInfo.InvariantCulture)
                    + (t.localRotation.z != startAngles[child] ? " turned" : " still");
            Say(line);
        }
        string[] presses = press.Length == 0 ? new string[0] : press.Split(',');
        if (visit < presses.Length)
        {
            Say("press " + presses[visit]);
            MenuButton button = GOList.GetScript<MenuButton>(GameObject.GetChildByName(entity, presses[visit]));
            if (button != null)
                button.Press();
        }
        else if (nextMap.Length == 0)
        {
            Say("quit");
            Map.Quit();
        }
        else if (nextMap != "~")
        {
            Say("load " + nextMap);
            Map.Load(nextMap);
        }
    }

    void WatchCount()
    {
        if (gems != GemCounter.collected)
        {
            gems = GemCounter.collected;
            Say("gems " + gems);
        }
        GemCounter shownCounter = GOList.GetScript<GemCounter>(counter);
        if (shownCounter != null && shownCounter.Text != counterText)
        {
            counterText = shownCounter.Text;
            Say("counter " + counterText);
        }
    }

    void Watch()
    {
        WatchCount();
        if (!moved && player != GameObject.None && new Transform(player).position.x > playerStartX + 1.0f)
        {
            moved = true;
            Say("player moved");
        }
        foreach (uint child in transform.GetAllChildren())
        {
            PathWalker walker = GOList.GetScript<PathWalker>(child);
            if (walker != null && walker.arrived && !walkerArrived)
            {
                walkerArrived = true;
                Say("walker arrived after a path of " + walker.pathLength + " points");
            }
        }
        foreach (uint child in transform.GetAllChildren())
        {
            Crystal crystal = GOList.GetScript<Crystal>(child);
            if (crystal != null && crystal.Woken && !crystalWoken)
            {
                crystalWoken = true;
                Say("crystal woken");
            }
        }
    }

    static void Say(string text)
    {
        System.Console.Out.WriteLine("autopilot: " + text);
        System.Console.Out.Flush();
    }
}
