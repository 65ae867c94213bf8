using System.Runtime.InteropServices;

// Two floats, laid out as the engine's Vector2.
[StructLayout(LayoutKind.Sequential)]
public struct Vector2
{
    public float x;
    public float y;

    public Vector2(float x, float y) { this.x = x; this.y = y; }

    public static Vector2 zero { get { return new Vector2(0.0f, 0.0f); } }

    public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
    public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
    public static Vector2 operator *(Vector2 a, float s) { return new Vector2(a.x * s, a.y * s); }

    public float magnitude { get { return (float)System.Math.Sqrt(x * x + y * y); } }

    public override string ToString() { return "(" + x + ", " + y + ")"; }
}
