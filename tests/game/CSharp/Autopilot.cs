using System.Collections.Generic;
using System.Globalization;

// Plays the sample game without a player, for the end-to-end tests. On its map root it reports on
// standard output ("autopilot: " lines) the map it starts in; after `frames` frames, and not before
// the map is shown (below), whatever the frame rate, it reports each entity under the root (its name;
// for a Spinner its rate and whether it has turned since the start; for a Greeter or an EndScreen
// " says " and its line) and then acts:
// - `press` (names separated by commas, one per visit of this map): presses the menu button of
//   that name, as a click or Enter would;
// - otherwise `nextMap`: requests that map; "" quits the game; "~" leaves it to the game.
// After a second and at least 5 frames it reports "shown <map>" (the map is on screen, its lights
// counted). With `holdUntil` (a file name) the game's time then stands still, frames still drawn,
// until that file exists in the game folder (the test has looked at the screen); it reports
// "released <map>" and goes on. From then on it steers the map's "Player" by `steer` (its PlayerController's autoSteer)
// and makes it jump once past each x of `jumpAt` (numbers separated by commas, in order), reporting
// "jump N at X" for each jump the player takes. It reports once "player moved" when the player has
// gone one unit right, "player at goal" when it has reached the flag, "walker arrived" when the
// map's PathWalker has reached its goal, "crystal woken" when the map's Crystal has been woken (at
// the frame or fixed step it is first seen; with `burstHoldUntil`, a file name, the game's time then
// stands still, it reports "burst on screen" once a frame of the burst has been drawn, and goes on
// when that file exists), and at every frame and fixed step "gems N" when the journey's gem count
// has changed and "counter <text>" when the line of the map's GemCounter ("Counter") has. With
// `tick` above 0 it reports "frame N" every `tick` frames.
// With `stopUntil` (a file name) the whole game stops twice before the map's first frame is drawn:
// at the map's Start and in its first frame's Update it reports "stopped 1", then "stopped 2", and
// waits until the file of that name followed by the number exists in the game folder.
// In a map with menu buttons it reports, at every frame, "selected <order>" when the selected
// button has changed and "cursor X Y" (whole pixels) when the pointer has moved.
// In a map with a player it checks at every frame that no line of text on screen covers the player
// or a gem, by their rectangles on screen: a text entity's band (the full width of the screen, from
// a descender below its baseline to an ascender above, at its font scale; a Greeter's line only
// while it shows) against the player's and each gem's square through the camera (its rig's
// height). It reports each text and entity once as "text <text> over <entity> ...". At every frame
// and fixed step it watches the player's centre: once, when it has first gone below `lowMark`, it
// reports "player below <lowMark>".
public class Autopilot : Template
{
    public string nextMap = "";
    public string press = "";
    public int frames = 3;
    public float steer;
    public string jumpAt = "";
    public float lowMark = -1000.0f;
    public string holdUntil = "";
    public string burstHoldUntil = "";
    public string stopUntil = "";
    public int tick;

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
    int selectedSeen = -1;
    string cursorSeen = "";
    bool hasButtons;
    readonly HashSet<string> coverings = new HashSet<string>();
    bool lowSeen;
    // The file the game's time stands still for ("" while it runs), and whether the frame drawn
    // since it stopped is to be reported as the burst's.
    string holding = "";
    bool holdingBurst;
    int heldAt;

    // A text line's extent about its anchor, in its font's pixels at scale 1: the baseline sits a
    // quarter of the font's size below the anchor; descenders reach a quarter further, capitals
    // and ascenders up to the font's size above the baseline.
    const float TextBelow = 30.0f, TextAbove = 45.0f;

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
        foreach (uint child in transform.GetAllChildren())
            if (GOList.GetScript<MenuButton>(child) != null)
                hasButtons = true;
        string[] marks = jumpAt.Length == 0 ? new string[0] : jumpAt.Split(',');
        jumpMarks = new float[marks.Length];
        for (int i = 0; i < marks.Length; ++i)
            jumpMarks[i] = float.Parse(marks[i], CultureInfo.InvariantCulture);
        Stop(1);
    }

    public override void FixedUpdate()
    {
        PlayerController controller = GOList.GetScript<PlayerController>(player);
        WatchCount();
        WatchLow();
        WatchCrystal();
        if (controller == null || !shown || holding.Length > 0)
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
        if (seen == 0)
            Stop(2);
        Watch();
        WatchMenu();
        CheckTexts();
        ++seen;
        if (tick > 0 && seen % tick == 0)
            Say("frame " + seen);
        played += Time.deltaTime;
        if (!shown && seen >= 5 && played >= ShownAfter)
        {
            shown = true;
            Say("shown " + Map.current);
            Hold(holdUntil, false);
        }
        if (holding.Length > 0)
        {
            // A frame drawn wholly after the one the hold began in.
            if (holdingBurst && seen > heldAt + 1)
            {
                holdingBurst = false;
                Say("burst on screen");
            }
            if (!System.IO.File.Exists(holding))
                return;
            holding = "";
            Time.SetTimeScale(1.0f);
            Say("released " + Map.current);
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
            Greeter greeter = GOList.GetScript<Greeter>(child);
            if (greeter != null)
                line += " says " + greeter.Line;
            EndScreen end = GOList.GetScript<EndScreen>(child);
            if (end != null)
                line += " says " + end.Line;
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

    // Stops the game's time until the file exists; the burst's hold reports the next frame drawn.
    void Hold(string file, bool burst)
    {
        if (file.Length == 0 || holding.Length > 0)
            return;
        holding = file;
        holdingBurst = burst;
        heldAt = seen;
        Time.SetTimeScale(0.0f);
    }

    // Reports "stopped N" and blocks the game until the file `stopUntil` N exists.
    void Stop(int n)
    {
        if (stopUntil.Length == 0)
            return;
        Say("stopped " + n);
        while (!System.IO.File.Exists(stopUntil + n))
            System.Threading.Thread.Sleep(10);
    }

    void WatchLow()
    {
        if (lowSeen || player == GameObject.None || new Transform(player).position.y >= lowMark)
            return;
        lowSeen = true;
        Say("player below " + lowMark.ToString("0.0", CultureInfo.InvariantCulture));
    }

    void WatchCrystal()
    {
        if (crystalWoken)
            return;
        foreach (uint child in transform.GetAllChildren())
        {
            Crystal crystal = GOList.GetScript<Crystal>(child);
            if (crystal != null && crystal.Woken && !crystalWoken)
            {
                crystalWoken = true;
                Say("crystal woken");
                Hold(burstHoldUntil, true);
            }
        }
    }

    void Watch()
    {
        WatchCount();
        WatchLow();
        WatchCrystal();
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
    }

    void WatchMenu()
    {
        if (!hasButtons)
            return;
        if (MenuButton.selected != selectedSeen)
        {
            selectedSeen = MenuButton.selected;
            Say("selected " + selectedSeen);
        }
        Vector3 pointer = Input.mousePosition;
        string at = ((int)System.Math.Round(pointer.x)).ToString(CultureInfo.InvariantCulture) + " "
            + ((int)System.Math.Round(pointer.y)).ToString(CultureInfo.InvariantCulture);
        if (at != cursorSeen)
        {
            cursorSeen = at;
            Say("cursor " + at);
        }
    }

    // The rectangle (x0, y0, x1, y1) in pixels, y up, of an entity's square of world half-size
    // `half` (times its world scale) through the camera.
    static float[] OnScreen(uint e, float width, float height, float pixelsPerUnit)
    {
        Transform t = new Transform(e);
        Vector3 centre = UI.ScreenPosFromEntity(e);
        Vector3 scale = t.scale;
        float hx = 0.5f * System.Math.Abs(scale.x) * pixelsPerUnit, hy = 0.5f * System.Math.Abs(scale.y) * pixelsPerUnit;
        float x = centre.x * width, y = centre.y * height;
        return new float[] { x - hx, y - hy, x + hx, y + hy };
    }

    void CheckTexts()
    {
        if (player == GameObject.None || !shown)
            return;
        Vector3 half = Input.screenCenter;
        float width = half.x * 2.0f, height = half.y * 2.0f;
        // The camera's rig shows halfHeight units above and below the middle of the screen.
        CameraRig rig = null;
        foreach (uint child in transform.GetAllChildren())
            if (rig == null)
                rig = GOList.GetScript<CameraRig>(child);
        if (width <= 0.0f || height <= 0.0f || rig == null || rig.halfHeight <= 0.0f)
            return;
        float pixelsPerUnit = height / (2.0f * rig.halfHeight);
        List<uint> covered = new List<uint>();
        covered.Add(player);
        foreach (uint child in transform.GetAllChildren())
            if (new Transform(child).HasName("Gem"))
                covered.Add(child);
        foreach (uint child in transform.GetAllChildren())
        {
            Vector3 widgetScale = UI.GetWidgetScale(child, 0);
            if (widgetScale.x == 0.0f && widgetScale.y == 0.0f)
                continue;
            Greeter greeter = GOList.GetScript<Greeter>(child);
            if (greeter != null && greeter.Alpha < 0.01f)
                continue;
            Transform t = new Transform(child);
            float font = t.localScale.x;
            float anchor = t.localPosition.y * height + UI.GetWidgetPosition(child, 0).y;
            float bottom = anchor - TextBelow * font, top = anchor + TextAbove * font;
            foreach (uint e in covered)
            {
                float[] r = OnScreen(e, width, height, pixelsPerUnit);
                if (r[1] >= top || r[3] <= bottom || r[2] <= 0.0f || r[0] >= width)
                    continue;
                string line = "text " + t.name + " over " + new Transform(e).name;
                if (coverings.Add(line))
                    Say(line + " at y " + ((int)r[1]).ToString(CultureInfo.InvariantCulture) + ".."
                        + ((int)r[3]).ToString(CultureInfo.InvariantCulture) + " of text "
                        + ((int)bottom).ToString(CultureInfo.InvariantCulture) + ".."
                        + ((int)top).ToString(CultureInfo.InvariantCulture));
            }
        }
    }

    static void Say(string text)
    {
        System.Console.Out.WriteLine("autopilot: " + text);
        System.Console.Out.Flush();
    }
}
