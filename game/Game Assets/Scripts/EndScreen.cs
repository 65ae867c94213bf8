// The end of the journey: a line of praise with the gems collected out of the `total` the journey
// holds, from the dialogue `label` when every gem was found and from `labelMissed` otherwise. Enter
// or Space presses the map's menu button named `button`, as a click on it does (with its click).
public class EndScreen : Template
{
    public int widget;
    public int total;
    public string label = "victory";
    public string labelMissed = "victory missed";
    public string button = "Back";

    public EndScreen(uint entity) : base(entity) { }

    // The line shown.
    public string Line { get; private set; }

    public override void Start()
    {
        string praise = Dialogue.GetRandom(GemCounter.collected >= total ? label : labelMissed);
        Line = praise + " Gems collected: " + GemCounter.collected + " of " + total;
        UI.SetText(entity, widget, Line);
    }

    public override void Update()
    {
        if (!Input.GetKeyDown(Input.KeyEnter) && !Input.GetKeyDown(Input.KeySpace))
            return;
        MenuButton pressed = GOList.GetScript<MenuButton>(GameObject.GetChildByName(transform.parent, button));
        if (pressed != null)
            pressed.Press();
    }
}
