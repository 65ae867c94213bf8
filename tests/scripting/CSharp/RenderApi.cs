// Drives the calls of the C# classes Material, Render and Debug from a script.
public static class RenderApi
{
    public static void Diffuse(uint entity, int index, string texture) { Material.SetDiffuse(entity, index, texture); }
    public static void CutOff(uint entity, int index, float value) { Material.SetCutOff(entity, index, value); }
    public static void UniformFloat(uint entity, int index, string name, float value) { Material.SetUniform(entity, index, name, value); }
    public static void UniformInt(uint entity, int index, string name, int value) { Material.SetUniform(entity, index, name, value); }
    public static void UniformVec2(uint entity, int index, string name, Vector2 value) { Material.SetUniform(entity, index, name, value); }
    public static void UniformVec3(uint entity, int index, string name, Vector3 value) { Material.SetUniform(entity, index, name, value); }
    public static void UniformVec4(uint entity, int index, string name, Vector4 value) { Material.SetUniform(entity, index, name, value); }

    public static void PaintArea(Vector3 centre, Vector3 colour, float range) { Render.PaintArea(centre, colour, range); }
    public static void Highlight(uint entity, float value) { Render.SetHighlightIntensity(entity, value); }
    public static void HighlightColour(uint entity, Color colour) { Render.SetHighlightColor(entity, colour); }
    public static void PaintEntity(uint entity, Vector3 colour) { Render.PaintEntity(entity, colour); }

    public static void AddLine(Vector3 from, Vector3 to, Color colour, float seconds) { Debug.AddLine(from, to, colour, seconds); }
    public static void RemoveLines() { Debug.RemoveLines(); }
}
