using System.Runtime.InteropServices;

// A colour as four floats r, g, b, a in 0..1.
[StructLayout(LayoutKind.Sequential)]
public struct Color
{
    public float r;
    public float g;
    public float b;
    public float a;

    public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    public Color(float r, float g, float b) : this(r, g, b, 1.0f) { }

    public static Color white { get { return new Color(1.0f, 1.0f, 1.0f, 1.0f); } }
    public static Color black { get { return new Color(0.0f, 0.0f, 0.0f, 1.0f); } }
}
