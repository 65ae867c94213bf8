// The player: a physics body moved by the arrow keys (Space or Up jumps from the ground), with its
// sprite's animator told whether it walks, which way it faces and whether it is in the air. It
// collects the gems it touches, wakes a crystal, and at the flag ("Goal") stops with a fanfare and
// opens the next map `goalPause` seconds later.
// `autoSteer` (-1..1) is added to the keys' left-right input and Jump() asks for a jump as the keys
// do, for guided and demonstration play.
public class PlayerController : Template
{
    public float speed = 5.0f;
    public float jumpSpeed = 6.5f;
    public float goalPause = 0.8f;
    public float autoSteer;

    // The jumps taken in this map.
    public int jumps;

    bool jumpRequested;
    float sinceGround = 1.0f;
    bool facingLeft;
    // Reaching the flag: set, with the seconds left before the next map opens.
    bool atGoal;
    float goalLeft;
    bool leaving;

    public PlayerController(uint entity) : base(entity) { }

    bool Grounded { get { return sinceGround < 0.1f; } }

    // Whether the player has reached the flag (and waits for the next map).
    public bool AtGoal { get { return atGoal; } }

    // Asks for a jump at the next fixed step; it is taken only when the player stands on something.
    public void Jump() { jumpRequested = true; }

    public override void Update()
    {
        if (Input.GetKeyDown(Input.KeySpace) || Input.GetKeyDown(Input.KeyUp))
            jumpRequested = true;
    }

    public override void FixedUpdate()
    {
        if (atGoal)
        {
            WaitAtGoal();
            return;
        }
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
            ++jumps;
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

    // At the flag: stands still (falling if in the air) until the pause is over, then opens the next map.
    void WaitAtGoal()
    {
        velocity = new Vector2(0.0f, velocity.y);
        jumpRequested = false;
        SetAnimatorValue("walk", false);
        SetAnimatorValue("jump", false);
        goalLeft -= 1.0f / 60.0f;
        if (goalLeft > 0.0f || leaving)
            return;
        leaving = true;
        Map.Load(" ");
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
            if (!atGoal)
            {
                atGoal = true;
                goalLeft = goalPause;
                Audio.PlayOneShot("Audio/goal.wav");
            }
        }
        else if (t.HasName("Crystal"))
        {
            Crystal crystal = GOList.GetScript<Crystal>(other);
            if (crystal != null)
                crystal.Touch();
        }
    }
}
