// Moves its entity with the arrow keys; touching a trigger named "Goal" requests the next map.
public class PlayerController : Template
{
    public float speed = 4.0f;
    public Vector2 velocityLimit = new Vector2(8.0f, 8.0f);

    public PlayerController(uint entity) : base(entity) { }

    public override void FixedUpdate()
    {
        Vector2 input = Vector2.zero;
        if (Input.GetKey(Input.KeyLeft)) input.x -= 1.0f;
        if (Input.GetKey(Input.KeyRight)) input.x += 1.0f;
        if (Input.GetKey(Input.KeyUp)) input.y += 1.0f;
        if (Input.GetKey(Input.KeyDown)) input.y -= 1.0f;
        Vector2 v = input * speed;
        if (v.x > velocityLimit.x) v.x = velocityLimit.x;
        if (v.x < -velocityLimit.x) v.x = -velocityLimit.x;
        if (v.y > velocityLimit.y) v.y = velocityLimit.y;
        if (v.y < -velocityLimit.y) v.y = -velocityLimit.y;
        velocity = v;
    }

    public override void OnTriggerEnter(uint other)
    {
        if (new Transform(other).HasName("Goal"))
            Map.Load(" ");
    }
}
