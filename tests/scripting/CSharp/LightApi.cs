// Drives the scene-colour calls of the C# class Light from a script.
public static class LightApi
{
    public static void Ambient(Vector3 colour) { Light.SetAmbient(colour); }
    public static void Fog(Vector3 colour) { Light.SetFogColor(colour); }
    public static void Directional(Vector3 colour) { Light.SetDirectionalColor(colour); }
}
