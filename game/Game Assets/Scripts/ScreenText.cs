// Keeps a line of text the same share of the window at any window size. The engine draws text in
// pixels at its entity's scale; the maps give that scale for a window of Width x Height pixels, and
// this script multiplies it by the window's size against that one (the smaller of the two ratios,
// so a narrower window shrinks the line to keep its share of the width too).
public class ScreenText : Template
{
    // The window size the maps' text scales are given for.
    const float Width = 1280.0f, Height = 720.0f;

    Vector3 given;
    float factor = -1.0f;

    public ScreenText(uint entity) : base(entity) { }

    public override void Start()
    {
        given = transform.localScale;
        Fit();
    }

    public override void Update() { Fit(); }

    void Fit()
    {
        Vector3 half = Input.screenCenter;
        if (half.x <= 0.0f || half.y <= 0.0f)
            return;
        float f = System.Math.Min(half.x * 2.0f / Width, half.y * 2.0f / Height);
        if (f == factor)
            return;
        factor = f;
        transform.localScale = new Vector3(given.x * f, given.y * f, given.z);
    }
}
