using System.Runtime.CompilerServices;

// UI components and their widgets. Widgets are addressed by their index in the entity's widget list.
public static class UI
{
    public static Vector3 ScreenPosFromEntity(uint entity) { return Internal_UI_ScreenPosFromEntity(entity); }
    public static bool IsMouseOver(uint entity) { return Internal_UIisMouseOver(entity); }
    public static void SetPosition(uint entity, Vector2 position) { Internal_UI_SetPosition(entity, 0, position); }
    public static void SetScale(uint entity, Vector2 scale) { Internal_UI_SetScale(entity, 0, scale); }
    public static void SetAlpha(uint entity, float alpha) { Internal_UI_SetAlpha(entity, 0, alpha); }
    public static void UpdateDiffuse(uint entity, int widget, string texture) { Internal_UI_UpdateDiffuse(entity, widget, texture); }
    public static void UpdateCutoff(uint entity, int widget, float value) { Internal_UI_UpdateCutoff(entity, widget, value); }
    public static void SetText(uint entity, int widget, string text) { Internal_UIWidget_UpdateText(entity, widget, text); }
    public static void SetWidgetCutoff(uint entity, int widget, float value) { Internal_UIWidget_UpdateCutoff(entity, widget, value); }
    public static void SetWidgetMin(uint entity, int widget, Vector2 value) { Internal_UIWidget_SetMin(entity, widget, value); }
    public static void SetWidgetMax(uint entity, int widget, Vector2 value) { Internal_UIWidget_SetMax(entity, widget, value); }
    public static void SetWidgetColor(uint entity, int widget, Color color) { Internal_UIWidget_SetColor(entity, widget, ref color); }
    public static void SetWidgetPosition(uint entity, int widget, Vector2 value) { Internal_UIWidget_SetPosition(entity, widget, value); }
    public static void SetWidgetScale(uint entity, int widget, Vector2 value) { Internal_UIWidget_SetScale(entity, widget, value); }
    public static Vector3 GetWidgetPosition(uint entity, int widget) { return Internal_UIWidget_GetPosition(entity, widget); }
    public static Vector3 GetWidgetScale(uint entity, int widget) { return Internal_UIWidget_GetScale(entity, widget); }
    public static void SetWidgetCutoffUnchecked(uint entity, int widget, float value) { Internal_UIWidget_SetCutoff(entity, widget, value); }
    public static void SetWidgetUniform(uint entity, int widget, string name, float value) { Internal_UIWidget_UpdateUniform(entity, widget, name, value); }
    public static Vector3 WorldPosFromMousePos() { return Internal_UI_WorldPosFromMousePos(); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_UI_ScreenPosFromEntity(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_UIisMouseOver(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UI_SetPosition(uint entity, int unused, Vector2 position);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UI_SetScale(uint entity, int unused, Vector2 scale);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UI_SetAlpha(uint entity, int unused, float alpha);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UI_UpdateDiffuse(uint entity, int widget, string texture);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UI_UpdateCutoff(uint entity, int widget, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_UpdateText(uint entity, int widget, string text);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_UpdateCutoff(uint entity, int widget, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_SetMin(uint entity, int widget, Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_SetMax(uint entity, int widget, Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_SetColor(uint entity, int widget, ref Color color);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_SetPosition(uint entity, int widget, Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_SetScale(uint entity, int widget, Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_UIWidget_GetPosition(uint entity, int widget);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_UIWidget_GetScale(uint entity, int widget);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_SetCutoff(uint entity, int widget, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_UIWidget_UpdateUniform(uint entity, int widget, string name, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_UI_WorldPosFromMousePos();
}
