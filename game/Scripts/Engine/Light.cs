using System.Runtime.CompilerServices;

// Point and spot lights, and the scene's ambient, directional and fog colours.
public static class Light
{
    public static void SetIntensity(uint entity, float value) { Internal_LightSetIntensity(entity, value); }
    public static float GetIntensity(uint entity) { return Internal_LightGetIntensity(entity); }
    public static float GetDistance(uint entity) { return Internal_LightGetDistance(entity); }
    public static void SetDistance(uint entity, float value) { Internal_LightSetDistance(entity, value); }
    public static Vector3 GetColor(uint entity) { return Internal_LightGetColor(entity); }
    public static void SetColor(uint entity, Vector3 color) { Internal_LightSetColor(entity, ref color); }
    public static uint[] GetAllLights() { return Internal_LightGetAllLights(); }
    public static void SetAmbient(Vector3 color) { Internal_LightSetAmbient(ref color); }
    public static void SetDirectionalColor(Vector3 color) { Internal_LightSetDirectionalColor(ref color); }
    public static void SetFogColor(Vector3 color) { Internal_LightSetFogColor(ref color); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LightSetIntensity(uint entity, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_LightGetIntensity(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_LightGetDistance(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LightSetDistance(uint entity, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_LightGetColor(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LightSetColor(uint entity, ref Vector3 color);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint[] Internal_LightGetAllLights();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LightSetAmbient(ref Vector3 color);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LightSetDirectionalColor(ref Vector3 color);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LightSetFogColor(ref Vector3 color);
}
