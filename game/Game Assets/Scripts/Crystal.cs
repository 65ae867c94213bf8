// A crystal that the player wakes by touching it; it answers once the wisp (the map's entity named
// `wisp`, a PathWalker) has reached it: it bursts into sparks (the prefab `sparks`, an emitter that
// removes itself when it has died out), and when the sparks are gone the next map opens.
public class Crystal : Template
{
    public string wisp = "";
    public string sparks = "";

    bool touched;
    uint burst = GameObject.None;
    bool done;

    public Crystal(uint entity) : base(entity) { }

    public bool Woken { get { return burst != GameObject.None; } }

    public void Touch() { touched = true; }

    public override void Update()
    {
        if (done)
            return;
        if (!Woken)
        {
            if (touched && WispHere())
                Burst();
            return;
        }
        // The emitter removed its entity: its name is gone with it.
        if (new Transform(burst).HasName("Sparks"))
            return;
        done = true;
        Map.Load(" ");
    }

    bool WispHere()
    {
        PathWalker walker = GOList.GetScript<PathWalker>(GameObject.GetChildByName(transform.parent, wisp));
        return walker == null || walker.arrived;
    }

    void Burst()
    {
        burst = Spawn(sparks);
        if (burst == GameObject.None)
        {
            done = true;
            Map.Load(" ");
            return;
        }
        Vector3 at = transform.position;
        new Transform(burst).position = new Vector3(at.x, at.y, at.z + 0.3f);
        Audio.PlayOneShot("Audio/sparkle.wav");
    }
}
