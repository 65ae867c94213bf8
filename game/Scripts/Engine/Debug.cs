using System.Runtime.CompilerServices;

// Timed debug lines; Log is accepted and ignored by the engine.
public static class Debug
{
    public static void Log(string text) { Internal_DebugConsoleLog(text); }
    public static void AddLine(Vector3 from, Vector3 to, Color color, float seconds) { Internal_DebugAddLine(ref from, ref to, ref color, seconds); }
    public static void RemoveLines() { Internal_DebugRemoveLines(); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_DebugConsoleLog(string text);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_DebugAddLine(ref Vector3 from, ref Vector3 to, ref Color color, float seconds);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_DebugRemoveLines();
}
