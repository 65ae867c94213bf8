using System.Runtime.CompilerServices;

// The game camera and the panels.
public static class Camera
{
    public static Vector2 GetPosition() { return Internal_CameraGetPosition(); }
    public static void SetPosition(Vector3 position) { Internal_CameraSetPosition(ref position); }
    // (pitch, yaw).
    public static Vector2 GetRotation() { return Internal_CameraGetRotation(); }
    // (yaw, pitch).
    public static void SetRotation(Vector2 yawPitch) { Internal_CameraSetRotation(yawPitch); }
    public static float GetViewportSize() { return Internal_CameraGetViewportsize(); }
    public static void SetViewportSize(float zoom) { Internal_CameraSetViewportsize(zoom); }
    public static void SetPanelEnabled(bool enabled) { Internal_CameraSetPanelEnabled(enabled); }
    public static void SetPanelSize(int panel, float minX, float maxX, float minY, float maxY) { Internal_CameraSetPanelSize(panel, minX, maxX, minY, maxY); }
    public static void SetPanelWrite(int panel) { Internal_CameraSetPanelWrite(panel); }
    public static void SetPerspective(bool perspective) { Internal_CameraSetPerspective(perspective); }
    public static Vector3 GetLookAt() { return Internal_CameraGetLookAt(); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector2 Internal_CameraGetPosition();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetPosition(ref Vector3 position);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector2 Internal_CameraGetRotation();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetRotation(Vector2 yawPitch);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_CameraGetViewportsize();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetViewportsize(float zoom);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetPanelEnabled(bool enabled);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetPanelSize(int panel, float minX, float maxX, float minY, float maxY);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetPanelWrite(int panel);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_CameraSetPerspective(bool perspective);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_CameraGetLookAt();
}
