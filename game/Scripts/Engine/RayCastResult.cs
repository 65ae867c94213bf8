using System.Runtime.InteropServices;

// The result of a ray or sphere cast: the entity hit (GameObject.None for a miss), the point and the distance.
[StructLayout(LayoutKind.Sequential)]
public struct RayCastResult
{
    public uint entity;
    public Vector3 point;
    public float distance;

    public bool hit { get { return entity != GameObject.None; } }
}
