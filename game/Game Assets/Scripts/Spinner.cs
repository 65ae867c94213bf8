// Turns its entity about the z axis at a fixed rate.
public class Spinner : Template
{
    public float degreesPerSecond = 45.0f;

    public Spinner(uint entity) : base(entity) { }

    public override void Update()
    {
        Vector3 rotation = transform.localRotation;
        rotation.z += degreesPerSecond * Time.deltaTime;
        transform.localRotation = rotation;
    }
}
