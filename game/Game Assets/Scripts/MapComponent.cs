// The script of every map's root: faces the game camera straight at the map, sets the map's
// ambient light and the main light's colour (grey levels), starts the map's music (the clip
// already playing plays on, "" keeps whatever plays; the clip's sidecar says whether it loops),
// pauses the game while the window is out of focus, and lets the player leave a map with Escape
// (the menu map quits the game).
public class MapComponent : Template
{
    public bool isMenu;
    public string music = "";
    public float ambient = 0.5f;
    public float sunlight = 1.0f;

    // The clip the last map started as music.
    static string playing = "";
    static float pausedTimeScale = 1.0f;
    static bool paused;

    public MapComponent(uint entity) : base(entity) { }

    public static void StaticPauseGame()
    {
        if (paused)
            return;
        paused = true;
        Time.SetTimeScale(0.0f);
    }

    public static void StaticResumeGame()
    {
        if (!paused)
            return;
        paused = false;
        Time.SetTimeScale(pausedTimeScale);
    }

    public override void Start()
    {
        // Yaw -90 and pitch 0: the camera looks down -z at the map's x-y plane.
        Camera.SetRotation(new Vector2(-90.0f, 0.0f));
        Light.SetAmbient(new Vector3(ambient, ambient, ambient));
        Light.SetDirectionalColor(new Vector3(sunlight, sunlight, sunlight));
        if (music.Length > 0 && music != playing)
        {
            Audio.StopMusic();
            Audio.PlayMusic(music);
            playing = music;
        }
    }

    public override void Update()
    {
        if (!Input.GetKeyDown(Input.KeyEscape))
            return;
        if (isMenu)
            Map.Quit();
        else
            Map.LoadMainMenu();
    }
}
