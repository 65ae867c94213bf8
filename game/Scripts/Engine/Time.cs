using System.Runtime.CompilerServices;

// The frame clock.
public static class Time
{
    public static float deltaTime { get { return Internal_TimeGetDeltaTime(); } }
    public static float unscaledDeltaTime { get { return Internal_TimeGetUnscaledDeltaTime(); } }
    public static void SetTimeScale(float scale) { Internal_TimeSetTimeScale(scale); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_TimeGetDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_TimeGetUnscaledDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TimeSetTimeScale(float scale);
}
