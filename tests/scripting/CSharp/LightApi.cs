// Drives the calls of the C# class Light from a script.
public static class LightApi
{
    public static void Ambient(Vector3 colour) { Light.SetAmbient(colour); }
    public static void Fog(Vector3 colour) { Light.SetFogColor(colour); }
    public static void Directional(Vector3 colour) { Light.SetDirectionalColor(colour); }

    public static void SetIntensity(uint entity, float value) { Light.SetIntensity(entity, value); }
    public static float GetIntensity(uint entity) { return Light.GetIntensity(entity); }
    public static void SetDistance(uint entity, float value) { Light.SetDistance(entity, value); }
    public static float GetDistance(uint entity) { return Light.GetDistance(entity); }
    public static void SetColor(uint entity, Vector3 colour) { Light.SetColor(entity, colour); }
    public static Vector3 GetColor(uint entity) { return Light.GetColor(entity); }
    public static uint[] All() { return Light.GetAllLights(); }

    // The lights as the script sees them: "3,7,12", read through the declared uint[] type.
    public static string AllText()
    {
        string text = "";
        foreach (uint entity in Light.GetAllLights()) text += (text.Length == 0 ? "" : ",") + entity;
        return text;
    }
}
