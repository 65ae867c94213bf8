// The player: a physics body moved by the arrow keys (Space or Up jumps from the ground), with its
// sprite's animator told whether it walks, which way it faces and whether it is in the air. It
// collects the gems it touches, opens the next map at the flag ("Goal") and wakes a crystal.
// `autoSteer` (-1..1) is added to the keys' left-right input, for guided and demonstration play.
public class PlayerController : Template
{
    public float speed = 5.0f;
    public float jumpSpeed = 6.5f;
    public float autoSteer;

    bool jumpRequested;
    float sinceGround = 1.0f;
    bool facingLeft;

    public PlayerController(uint entity) : base(entity) { }

    bool Grounded { get { return sinceGround < 0.1f; } }

    public override void Update()
    {
        if (Input.GetKeyDown(Input.KeySpace) || Input.GetKeyDown(Input.KeyUp))
            jumpRequested = true;
    }

    public override void FixedUpdate()
    {
        float input = autoSteer;
        if (Input.GetKey(Input.KeyLeft)) input -= 1.0f;
        if (Input.GetKey(Input.KeyRight)) input += 1.0f;
        if (input > 1.0f) input = 1.0f;
        if (input < -1.0f) input = -1.0f;

        Vector2 v = velocity;
        v.x = input * speed;
        if (jumpRequested && Grounded)
        {
            v.y = jumpSpeed;
            sinceGround = 1.0f;
            Audio.PlayOneShot("Audio/jump.wav");
        }
        jumpRequested = false;
        velocity = v;
        sinceGround += 1.0f / 60.0f;

        bool walking = input > 0.1f || input < -0.1f;
        if (walking)
            facingLeft = input < 0.0f;
        SetAnimatorValue("walk", walking);
        SetAnimatorValue("left", facingLeft);
        SetAnimatorValue("jump", !Grounded);
    }

    // Standing on something: a solid body whose centre is below the player's.
    public override void OnCollision(uint other)
    {
        if (new Transform(other).position.y < transform.position.y - 0.2f)
            sinceGround = 0.0f;
    }

    public override void OnTriggerEnter(uint other)
    {
        Transform t = new Transform(other);
        if (t.HasName("Gem"))
        {
            ++GemCounter.collected;
            Audio.PlayOneShot("Audio/pickup.wav");
            Destroy(other);
        }
        else if (t.HasName("Goal"))
        {
            Map.Load(" ");
        }
        else if (t.HasName("Crystal"))
        {
            Crystal crystal = GOList.GetScript<Crystal>(other);
            if (crystal != null)
                crystal.Touch();
        }
    }
}
