using System.Runtime.CompilerServices;

// Keys and mouse buttons by the window library's codes, and the cursor.
public static class Input
{
    public const int KeyEscape = 256;
    public const int KeyEnter = 257;
    public const int KeySpace = 32;
    public const int KeyLeft = 263;
    public const int KeyRight = 262;
    public const int KeyUp = 265;
    public const int KeyDown = 264;
    public const int MouseLeft = 0;
    public const int MouseRight = 1;

    public static bool GetKey(int code) { return Internal_InputGetKey(code); }
    public static bool GetKeyUp(int code) { return Internal_InputGetKeyUp(code); }
    public static bool GetKeyDown(int code) { return Internal_InputGetKeyDownTriggered(code); }
    public static bool GetKeyReleased(int code) { return Internal_InputGetKeyUpTriggered(code); }
    public static Vector3 mousePosition { get { return Internal_InputGetMousePos(); } }
    public static Vector3 mousePositionNDC { get { return Internal_InputGetMousePosNDC(); } }
    public static Vector3 screenCenter { get { return Internal_InputGetScreenCenter(); } }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_InputGetKey(int code);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_InputGetKeyUp(int code);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_InputGetKeyDownTriggered(int code);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_InputGetKeyUpTriggered(int code);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_InputGetMousePos();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_InputGetMousePosNDC();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_InputGetScreenCenter();
}
