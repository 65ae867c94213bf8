// Walks its entity to the map's entity named `target` along a path found on a grid over the map
// (the area minX..maxX, minY..maxY in cells of `cellSize`, cells under colliders blocked).
public class PathWalker : Template
{
    public string target = "";
    public float speed = 4.0f;
    public float cellSize = 0.5f;
    public float minX = -8.0f, minY = -4.0f, maxX = 8.0f, maxY = 4.0f;

    // Whether the walker has reached the end of its path, and how many points the path had.
    public bool arrived;
    public int pathLength;

    Vector2[] path = new Vector2[0];
    int next;

    public PathWalker(uint entity) : base(entity) { }

    public override void Start()
    {
        uint goal = GameObject.GetChildByName(transform.parent, target);
        if (goal == GameObject.None)
            return;
        Vector3 from = transform.position, to = new Transform(goal).position;
        Pathfinding.MakeGridGraph(new Vector2(from.x, from.y), new Vector2(minX, minY), new Vector2(maxX, maxY), cellSize);
        path = Pathfinding.GetPath(new Vector2(from.x, from.y), new Vector2(to.x, to.y));
        pathLength = path.Length;
    }

    public override void Update()
    {
        if (arrived || path.Length == 0)
            return;
        Vector3 at = transform.position;
        float step = speed * Time.deltaTime;
        while (step > 0.0f && next < path.Length)
        {
            Vector2 d = path[next] - new Vector2(at.x, at.y);
            float length = d.magnitude;
            if (length <= step)
            {
                at.x = path[next].x;
                at.y = path[next].y;
                step -= length;
                ++next;
            }
            else
            {
                at.x += d.x / length * step;
                at.y += d.y / length * step;
                step = 0.0f;
            }
        }
        transform.position = at;
        arrived = next >= path.Length;
    }
}
