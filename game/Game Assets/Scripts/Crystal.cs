// A crystal that the player wakes by touching it; it answers once the wisp (the map's entity named
// `wisp`, a PathWalker) has reached it: it bursts (the prefab `sparks`, which removes itself when it
// is over), the map's light `light` flares by `flare` and dies down again, and the map's text entity
// `banner` shows a line of the dialogue `words`. When the burst is gone the next map opens.
public class Crystal : Template
{
    public string wisp = "";
    public string sparks = "";
    public string light = "";
    public float flare;
    public string banner = "";
    public string words = "";

    // How long the light's flare takes to die down, in seconds.
    const float FlareSeconds = 1.5f;

    bool touched;
    uint burst = GameObject.None;
    bool done;
    uint lamp = GameObject.None;
    float lampBase;
    float sinceBurst;

    public Crystal(uint entity) : base(entity) { }

    public bool Woken { get { return burst != GameObject.None; } }

    public void Touch() { touched = true; }

    public override void Start()
    {
        if (light.Length > 0)
            lamp = GameObject.GetChildByName(transform.parent, light);
        if (lamp != GameObject.None)
            lampBase = Light.GetIntensity(lamp);
    }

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
        sinceBurst += Time.deltaTime;
        Flare();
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

    // The light's intensity: the flare at the burst, falling back to the light's own.
    void Flare()
    {
        if (lamp == GameObject.None)
            return;
        float left = 1.0f - sinceBurst / FlareSeconds;
        Light.SetIntensity(lamp, lampBase + (left > 0.0f ? flare * left * left : 0.0f));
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
        Flare();
        uint line = banner.Length > 0 ? GameObject.GetChildByName(transform.parent, banner) : GameObject.None;
        if (line != GameObject.None && words.Length > 0)
            UI.SetText(line, 0, Dialogue.GetRandom(words));
    }
}
