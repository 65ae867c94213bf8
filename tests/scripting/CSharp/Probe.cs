using System.Runtime.CompilerServices;

// Natives registered by the tests themselves, one per value convention.
public static class Probe
{
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Nothing();
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TakeVector2(Vector2 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TakeVector2Ref(ref Vector2 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TakeMixed(uint entity, int index, Vector2 v, float f);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TakeVector3Ref(uint entity, ref Vector3 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TakeColorRef(ref Color c);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern Vector2 MakeVector2(float x, float y);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern Vector3 MakeVector3(uint entity, float x, float y, float z);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern Color MakeColor(float r, float g, float b, float a);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern RayCastResult MakeCast(uint entity, float x, float y, float distance);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Not(bool b);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern int[] Ints(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern string[] Strings(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Echo(string text);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Fail(string message);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern uint Spawn(string scriptClass);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveNow(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ReloadWorld();
    // Never registered by anyone.
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Unbound();
}

// The C# half of the convention round trips; the engine calls these with no arguments.
public static class Conventions
{
    public static void CallUnbound() { Probe.Unbound(); }
    public static void PassVector2() { Probe.TakeVector2(new Vector2(1.5f, -2.25f)); }
    public static void PassVector2Ref() { Vector2 v = new Vector2(3.0f, 4.5f); Probe.TakeVector2Ref(ref v); }
    public static void PassMixed() { Probe.TakeMixed(7u, -3, new Vector2(0.25f, 8.0f), 6.5f); }
    public static void PassVector3Ref() { Vector3 v = new Vector3(1.0f, 2.0f, 3.0f); Probe.TakeVector3Ref(42u, ref v); }
    public static void PassColorRef() { Color c = new Color(0.1f, 0.2f, 0.3f, 0.4f); Probe.TakeColorRef(ref c); }

    public static bool Vector2Result() { Vector2 v = Probe.MakeVector2(5.0f, -6.0f); return v.x == 5.0f && v.y == -6.0f; }
    public static bool Vector3Result() { Vector3 v = Probe.MakeVector3(3u, 1.0f, 2.0f, 3.0f); return v.x == 4.0f && v.y == 5.0f && v.z == 6.0f; }
    public static bool ColorResult() { Color c = Probe.MakeColor(0.5f, 0.25f, 0.125f, 1.0f); return c.r == 0.5f && c.g == 0.25f && c.b == 0.125f && c.a == 1.0f; }
    public static bool CastResult()
    {
        RayCastResult r = Probe.MakeCast(12u, 1.5f, 2.5f, 9.0f);
        return r.entity == 12u && r.point.x == 1.5f && r.point.y == 2.5f && r.point.z == 0.0f && r.distance == 9.0f;
    }
    public static bool Bools() { return Probe.Not(false) == true && Probe.Not(true) == false; }

    public static bool IntArrays()
    {
        int[] none = Probe.Ints(0);
        int[] some = Probe.Ints(3);
        return none != null && none.Length == 0 && some.Length == 3 && some[0] == 0 && some[1] == 10 && some[2] == 20;
    }

    public static bool StringArrays()
    {
        string[] none = Probe.Strings(0);
        string[] some = Probe.Strings(3);
        return none != null && none.Length == 0 && some.Length == 3 && some[0] == "s0" && some[1] == "s1 ü" && some[2] == "s2";
    }

    // Each string comes back unchanged through the engine's UTF-8; null comes back as "".
    public static bool Strings()
    {
        string[] cases = { "", "plain", "Grüße, 世界", "emoji \uD83D\uDE00 pair" };
        foreach (string s in cases)
            if (Probe.Echo(s) != s)
                return false;
        return Probe.Echo(null) == "";
    }

    // A lone surrogate becomes U+FFFD; the string is never null.
    public static string LoneSurrogate() { return Probe.Echo("a\uD800b"); }

    public static void Throw() { throw new System.InvalidOperationException("thrown on purpose"); }
    public static int Answer() { return 42; }
    public static int Answer(int unused) { return unused; }
    public static void FailInNative() { Probe.Fail("native failure on purpose"); }
}
