using System.Runtime.CompilerServices;

// Particle emitters.
public static class ParticleSystem
{
    public static void SetDirection(uint entity, Vector3 direction) { Internal_ParticleSystemSetDirection(entity, ref direction); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ParticleSystemSetDirection(uint entity, ref Vector3 direction);
}
