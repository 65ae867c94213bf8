using System.Runtime.CompilerServices;

// Ray and circle casts through the 2D colliders.
public static class Physics
{
    public static RayCastResult RayCast(Vector2 from, Vector2 to, bool includeTriggers, int layer) { return Internal_PhysicsRayCast(ref from, ref to, includeTriggers, layer); }
    public static RayCastResult RayCastMask(Vector2 from, Vector2 to, bool includeTriggers, int mask) { return Internal_PhysicsRayCastMask(ref from, ref to, includeTriggers, mask); }
    public static RayCastResult SphereCast(Vector2 from, Vector2 to, float radius, bool includeTriggers, int layer) { return Internal_PhysicsSphereCast(ref from, ref to, radius, includeTriggers, layer); }
    public static RayCastResult SphereCastMask(Vector2 from, Vector2 to, float radius, bool includeTriggers, int mask) { return Internal_PhysicsSphereCastMask(ref from, ref to, radius, includeTriggers, mask); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern RayCastResult Internal_PhysicsRayCast(ref Vector2 from, ref Vector2 to, bool includeTriggers, int layer);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern RayCastResult Internal_PhysicsRayCastMask(ref Vector2 from, ref Vector2 to, bool includeTriggers, int mask);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern RayCastResult Internal_PhysicsSphereCast(ref Vector2 from, ref Vector2 to, float radius, bool includeTriggers, int layer);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern RayCastResult Internal_PhysicsSphereCastMask(ref Vector2 from, ref Vector2 to, float radius, bool includeTriggers, int mask);
}
