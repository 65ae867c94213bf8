using System.Runtime.CompilerServices;

// Maps: names are prefab paths relative to "Game Assets" with their ".pfb" extension.
public static class Map
{
    public static string current { get { return Internal_GetCurrentMapName(); } }
    // "-" reloads the current map at once; " " requests the next map; any other name is requested
    // and loaded after the frame is drawn.
    public static void Load(string name) { Internal_MapLoad(name); }
    public static void Quit() { Internal_MapQuit(); }
    public static void LoadMainMenu() { Internal_MapLoadMainMenu(); }
    public static string[] AllMaps() { return Internal_MapAllStrings(); }
    public static string[] AllStageNames() { return Internal_MapAllSceneStrings(); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_GetCurrentMapName();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_MapLoad(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_MapQuit();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_MapLoadMainMenu();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string[] Internal_MapAllStrings();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string[] Internal_MapAllSceneStrings();
}
