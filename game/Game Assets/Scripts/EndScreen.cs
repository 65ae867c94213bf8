// The end of the journey: a line of praise with the gems collected out of the `total` the journey
// holds; Enter, Space or a click on the button returns to the menu.
public class EndScreen : Template
{
    public int widget;
    public int total;

    public EndScreen(uint entity) : base(entity) { }

    public override void Start()
    {
        UI.SetText(entity, widget, Dialogue.GetRandom("victory") + " Gems collected: " + GemCounter.collected + " of " + total);
    }

    public override void Update()
    {
        if (Input.GetKeyDown(Input.KeyEnter) || Input.GetKeyDown(Input.KeySpace))
            Map.LoadMainMenu();
    }
}
