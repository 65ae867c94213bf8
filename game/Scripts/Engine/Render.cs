using System.Runtime.CompilerServices;

// Mesh paint and highlights.
public static class Render
{
    public static void PaintArea(Vector3 centre, Vector3 color, float range) { Internal_Render_PaintArea(ref centre, ref color, range); }
    public static void SetHighlightIntensity(uint entity, float value) { Internal_Render_SetHighlightIntensity(entity, value); }
    public static void SetHighlightColor(uint entity, Color color) { Internal_Render_SetHighlightColor(entity, ref color); }
    public static void PaintEntity(uint entity, Vector3 color) { Internal_Render_PaintEntity(entity, ref color); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Render_PaintArea(ref Vector3 centre, ref Vector3 color, float range);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Render_SetHighlightIntensity(uint entity, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Render_SetHighlightColor(uint entity, ref Color color);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Render_PaintEntity(uint entity, ref Vector3 color);
}
