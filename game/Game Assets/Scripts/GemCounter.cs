// Shows the gems collected on this journey out of the `total` it holds ("Gems 2/4") in a text
// widget of its entity.
public class GemCounter : Template
{
    public int widget;
    public int total;

    public static int collected;
    int shown = -1;

    public GemCounter(uint entity) : base(entity) { }

    // The line the counter shows.
    public string Text { get { return "Gems " + collected + "/" + total; } }

    public override void Update()
    {
        if (shown == collected)
            return;
        shown = collected;
        UI.SetText(entity, widget, Text);
    }
}
