using System.Collections.Generic;

// Shows a random dialogue line of `label` in the text widget `widget` of its UI component when it
// starts; once that label has been shown in this run, a line of `labelAgain` instead (when given).
// With `fadeAfter`, the name of an entity of the map, the line fades out `fadeDelay` seconds after
// that entity has first moved, over `fadeSeconds`.

public class Greeter : Template
{
    public string label = "";
    public string labelAgain = "";
    public int widget;
    public string fadeAfter = "";
    public float fadeDelay = 2.0f;
    public float fadeSeconds = 1.0f;

    // How far the watched entity goes before it counts as moved.
    const float Moved = 0.5f;
    // The labels shown in this run.
    static readonly HashSet<string> shown = new HashSet<string>();

    uint watched = GameObject.None;
    Vector3 watchedFrom;
    float sinceMoved = -1.0f;
    float alpha = 1.0f;

    public Greeter(uint entity) : base(entity) { }

    // The line's alpha: 1 until the fade, 0 once it is over.
    public float Alpha { get { return alpha; } }
    // The line shown.
    public string Line { get; private set; }

    public override void Start()
    {
        string name = labelAgain.Length > 0 && shown.Contains(label) ? labelAgain : label;
        shown.Add(label);
        Line = name.Length == 0 ? Dialogue.GetRandom() : Dialogue.GetRandom(name);
        UI.SetText(entity, widget, Line);
        if (fadeAfter.Length > 0)
            watched = GameObject.GetChildByName(transform.parent, fadeAfter);
        if (watched != GameObject.None)
            watchedFrom = new Transform(watched).position;
    }

    public override void Update()
    {
        if (watched == GameObject.None || alpha <= 0.0f)
            return;
        if (sinceMoved < 0.0f)
        {
            Vector3 at = new Transform(watched).position;
            float dx = at.x - watchedFrom.x, dy = at.y - watchedFrom.y;
            if (dx * dx + dy * dy < Moved * Moved)
                return;
            sinceMoved = 0.0f;
        }
        sinceMoved += Time.deltaTime;
        float t = fadeSeconds > 0.0f ? (sinceMoved - fadeDelay) / fadeSeconds : (sinceMoved >= fadeDelay ? 1.0f : 0.0f);
        alpha = t <= 0.0f ? 1.0f : (t >= 1.0f ? 0.0f : 1.0f - t);
        UI.SetAlpha(entity, alpha);
    }
}
