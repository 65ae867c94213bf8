// A burst of its children over `seconds`: each child named "Shard" flies out from the centre along
// its own turn about z at `speed`, falls and shrinks away; the others (a flash) shrink away. The
// burst's entity is removed by its emitter; afterwards the children stay hidden.
public class Burst : Template
{
    public float seconds = 1.4f;
    public float speed = 4.0f;

    // How fast the shards fall, in units per second squared.
    const float Fall = 6.0f;

    uint[] parts = new uint[0];
    Vector3[] sizes = new Vector3[0];
    float age;

    public Burst(uint entity) : base(entity) { }

    public override void Start()
    {
        parts = transform.GetAllChildren();
        sizes = new Vector3[parts.Length];
        for (int i = 0; i < parts.Length; ++i)
            sizes[i] = new Transform(parts[i]).localScale;
    }

    public override void Update()
    {
        age += Time.deltaTime;
        float left = seconds > 0.0f ? 1.0f - age / seconds : 0.0f;
        if (left < 0.0f)
            left = 0.0f;
        for (int i = 0; i < parts.Length; ++i)
        {
            Transform part = new Transform(parts[i]);
            Vector3 size = sizes[i];
            part.localScale = new Vector3(size.x * left, size.y * left, size.z);
            if (!part.HasName("Shard"))
                continue;
            float turn = part.localRotation.z * (float)System.Math.PI / 180.0f;
            Vector3 at = part.localPosition;
            at.x = (float)System.Math.Cos(turn) * speed * age;
            at.y = (float)System.Math.Sin(turn) * speed * age - 0.5f * Fall * age * age;
            part.localPosition = at;
        }
    }
}
