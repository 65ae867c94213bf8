using System.Runtime.CompilerServices;

// Scene-wide post effects.
public static class PostProcess
{
    public static void SetLensGlare(float value) { Internal_PostProcess_SetLensGlare(value); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PostProcess_SetLensGlare(float value);
}
