using System.Runtime.InteropServices;

// Four floats, laid out as the engine's Vector4.
[StructLayout(LayoutKind.Sequential)]
public struct Vector4
{
    public float x;
    public float y;
    public float z;
    public float w;

    public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

    public override string ToString() { return "(" + x + ", " + y + ", " + z + ", " + w + ")"; }
}
