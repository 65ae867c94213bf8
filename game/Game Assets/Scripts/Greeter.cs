// Shows a random dialogue line in the first text widget of its UI component when it starts.
public class Greeter : Template
{
    public string label = "";
    public int widget;

    public Greeter(uint entity) : base(entity) { }

    public override void Start()
    {
        string line = label.Length == 0 ? Dialogue.GetRandom() : Dialogue.GetRandom(label);
        UI.SetText(entity, widget, line);
    }
}
