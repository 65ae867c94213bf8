// Frames the map: the game camera looks at this entity (or, with `follow`, at the named entity of
// the map, its x kept between minX and maxX), showing `halfHeight` units above and below the
// centre whatever the window's height.
public class CameraRig : Template
{
    public float halfHeight = 4.5f;
    public string follow = "";
    public float minX;
    public float maxX;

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
        {
            float x = new Transform(target).position.x;
            at.x = x < minX ? minX : (x > maxX ? maxX : x);
            transform.position = at;
        }
        // The orthographic view spans zoom units per 1000 pixels on each side of the centre.
        float pixels = Input.screenCenter.y * 2.0f;
        if (pixels >= 1.0f)
            Camera.SetViewportSize(halfHeight * 1000.0f / pixels);
        Camera.SetPosition(new Vector3(at.x, at.y, 42.0f));
    }
}
