using System.Runtime.CompilerServices;

// The grid graph and A* paths over it.
public static class Pathfinding
{
    public static Vector2[] GetPath(Vector2 from, Vector2 to) { return Internal_PathfindingGetPath(ref from, ref to); }
    public static void MakeGridGraph(Vector2 seed, Vector2 min, Vector2 max, float cellSize) { Internal_PathfindingMakeGridGraph(ref seed, ref min, ref max, cellSize); }
    public static bool IsOnGrid(Vector2 point) { return InternalPathfindingValidOnGrid(ref point); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector2[] Internal_PathfindingGetPath(ref Vector2 from, ref Vector2 to);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PathfindingMakeGridGraph(ref Vector2 seed, ref Vector2 min, ref Vector2 max, float cellSize);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool InternalPathfindingValidOnGrid(ref Vector2 point);
}
