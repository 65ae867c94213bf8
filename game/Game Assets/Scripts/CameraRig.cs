// Frames the map: the game camera looks at this entity (or, with `follow`, at the named entity of
// the map), showing `halfHeight` units above and below the centre whatever the window's height.
// With walls (`left` below `right`: the world x of the inner faces of the map's west and east
// walls) the view never shows beyond them, whatever the window's shape: it follows only as far as
// the walls allow, and sits midway between them when they are closer than the view is wide.
public class CameraRig : Template
{
    public float halfHeight = 4.5f;
    public string follow = "";
    public float left;
    public float right;

    uint target = GameObject.None;

    public CameraRig(uint entity) : base(entity) { }

    public override void Start()
    {
        if (follow.Length > 0)
            target = GameObject.GetChildByName(transform.parent, follow);
        Frame();
    }

    public override void Update() { Frame(); }

    void Frame()
    {
        Vector3 at = transform.position;
        if (target != GameObject.None)
            at.x = new Transform(target).position.x;
        // The orthographic view spans zoom units per 1000 pixels on each side of the centre.
        Vector3 centre = Input.screenCenter;
        if (centre.y >= 0.5f)
        {
            Camera.SetViewportSize(halfHeight * 1000.0f / (centre.y * 2.0f));
            if (left < right)
                at.x = BetweenWalls(at.x, halfHeight * centre.x / centre.y);
        }
        if (target != GameObject.None || left < right)
            transform.position = at;
        Camera.SetPosition(new Vector3(at.x, at.y, 42.0f));
    }

    // The nearest centre to x whose view, halfWidth to each side, stays between the walls.
    float BetweenWalls(float x, float halfWidth)
    {
        if (right - left <= 2.0f * halfWidth)
            return (left + right) * 0.5f;
        if (x < left + halfWidth)
            return left + halfWidth;
        if (x > right - halfWidth)
            return right - halfWidth;
        return x;
    }
}
