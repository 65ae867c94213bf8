// Frames the map: the game camera looks at this entity (or, with `follow`, at the named entity of
// the map), showing `halfHeight` units above and below the centre whatever the window's height.
// With walls (`left` below `right`: the world x the view never passes, west and east) the view
// never shows beyond them, whatever the window's shape: it follows only as far as the walls allow,
// and sits midway between them when they are closer than the view is wide. With `below` (above 0)
// the view also moves down, smoothly, to keep the followed entity's centre at least that far above
// its bottom edge, and back up to the rig's own height when it can. A rig that neither follows nor
// has walls may glide first: with `glideSeconds` (above 0) the view moves evenly from
// (`glideFromX`, `glideFromY`) showing `glideFromHalfHeight` units above and below the centre to the
// rig's own place and `halfHeight`, in that many seconds of game time, whatever the window's height.
public class CameraRig : Template
{
    public float halfHeight = 4.5f;
    public string follow = "";
    public float left;
    public float right;
    public float below;
    public float glideSeconds;
    public float glideFromX;
    public float glideFromY;
    public float glideFromHalfHeight = 4.5f;

    // How quickly the view closes on the height it moves to, per second.
    const float Closing = 6.0f;

    uint target = GameObject.None;
    float restY;
    bool started;
    float glided;

    public CameraRig(uint entity) : base(entity) { }

    public override void Start()
    {
        if (follow.Length > 0)
            target = GameObject.GetChildByName(transform.parent, follow);
        restY = transform.position.y;
        Frame();
        started = true;
    }

    public override void Update()
    {
        glided += Time.deltaTime;
        Frame();
    }

    void Frame()
    {
        Vector3 at = transform.position;
        float shown = halfHeight;
        if (glideSeconds > 0.0f && glided < glideSeconds && target == GameObject.None && left >= right)
        {
            float t = glided / glideSeconds;
            at.x = glideFromX + (at.x - glideFromX) * t;
            at.y = glideFromY + (at.y - glideFromY) * t;
            shown = glideFromHalfHeight + (halfHeight - glideFromHalfHeight) * t;
        }
        if (target != GameObject.None)
        {
            Vector3 followed = new Transform(target).position;
            at.x = followed.x;
            if (below > 0.0f)
                at.y = Towards(at.y, System.Math.Min(restY, followed.y - below + halfHeight));
        }
        // The orthographic view spans zoom units per 1000 pixels on each side of the centre.
        Vector3 centre = Input.screenCenter;
        if (centre.y >= 0.5f)
        {
            Camera.SetViewportSize(shown * 1000.0f / (centre.y * 2.0f));
            if (left < right)
                at.x = BetweenWalls(at.x, shown * centre.x / centre.y);
        }
        if (target != GameObject.None || left < right)
            transform.position = at;
        Camera.SetPosition(new Vector3(at.x, at.y, 42.0f));
    }

    // The height y moves to on its way to goal this frame; at the start it is there at once.
    float Towards(float y, float goal)
    {
        if (!started)
            return goal;
        float step = Closing * Time.deltaTime;
        return step >= 1.0f ? goal : y + (goal - y) * step;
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
