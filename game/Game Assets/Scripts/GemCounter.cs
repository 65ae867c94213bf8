// Shows the gems collected on this journey in a text widget of its entity.
public class GemCounter : Template
{
    public int widget;

    public static int collected;
    int shown = -1;

    public GemCounter(uint entity) : base(entity) { }

    public override void Update()
    {
        if (shown == collected)
            return;
        shown = collected;
        UI.SetText(entity, widget, "Gems " + collected);
    }
}
