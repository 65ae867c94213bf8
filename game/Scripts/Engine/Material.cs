using System.Runtime.CompilerServices;

// The materials of an entity's model, by mesh index.
public static class Material
{
    public static void SetDiffuse(uint entity, int index, string texture) { Internal_Material_UpdateTextureDiffuse(entity, index, texture); }
    public static void SetCutOff(uint entity, int index, float value) { Internal_Material_UpdateCutOff(entity, index, value); }
    public static void SetUniform(uint entity, int index, string name, float value) { Internal_Material_UpdateUniform(entity, index, name, value); }
    public static void SetUniform(uint entity, int index, string name, int value) { Internal_Material_UpdateUniformInt(entity, index, name, value); }
    public static void SetUniform(uint entity, int index, string name, Vector2 value) { Internal_Material_UpdateUniformVec2(entity, index, name, value); }
    public static void SetUniform(uint entity, int index, string name, Vector3 value) { Internal_Material_UpdateUniformVec3(entity, index, name, ref value); }
    public static void SetUniform(uint entity, int index, string name, Vector4 value) { Internal_Material_UpdateUniformVec4(entity, index, name, ref value); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateTextureDiffuse(uint entity, int index, string texture);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateCutOff(uint entity, int index, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateUniform(uint entity, int index, string name, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateUniformInt(uint entity, int index, string name, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateUniformVec2(uint entity, int index, string name, Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateUniformVec3(uint entity, int index, string name, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Material_UpdateUniformVec4(uint entity, int index, string name, ref Vector4 value);
}
