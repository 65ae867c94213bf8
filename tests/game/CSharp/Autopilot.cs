using System.Collections.Generic;
using System.Globalization;

// Plays the sample game without a player, for the end-to-end tests. On its map root it reports on
// standard output ("autopilot: " lines) the map it starts in; after `frames` frames it reports each
// entity under the root (its name, and for a Spinner its rate and whether it has turned since the
// start), then requests `nextMap`, or quits the game when `nextMap` is empty.
public class Autopilot : Template
{
    public string nextMap = "";
    public int frames = 3;
    int seen;
    readonly Dictionary<uint, float> startAngles = new Dictionary<uint, float>();

    public Autopilot(uint entity) : base(entity) { }

    public override void Start()
    {
        Say("start " + Map.current);
        foreach (uint child in transform.GetAllChildren())
            startAngles[child] = new Transform(child).localRotation.z;
    }

    public override void Update()
    {
        if (++seen != frames)
            return;
        foreach (uint child in transform.GetAllChildren())
        {
            Transform t = new Transform(child);
            string line = "entity " + t.name;
            Spinner spinner = GOList.GetScript<Spinner>(child);
            if (spinner != null)
                line += " spinner " + spinner.degreesPerSecond.ToString(CultureInfo.InvariantCulture)
                    + (t.localRotation.z != startAngles[child] ? " turned" : " still");
            Say(line);
        }
        if (nextMap.Length == 0)
        {
            Say("quit");
            Map.Quit();
        }
        else
        {
            Say("load " + nextMap);
            Map.Load(nextMap);
        }
    }

    static void Say(string text)
    {
        System.Console.Out.WriteLine("autopilot: " + text);
        System.Console.Out.Flush();
    }
}
