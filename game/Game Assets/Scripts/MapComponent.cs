// The script of every map's root: pauses the game while the window is out of focus, and lets the
// player leave the map with Escape (the menu map quits the game).
public class MapComponent : Template
{
    public bool isMenu;
    public string nextMap = " ";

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

    public override void Update()
    {
        if (isMenu)
        {
            if (Input.GetKeyDown(Input.KeyEnter) || Input.GetKeyDown(Input.KeySpace))
                Map.Load(nextMap);
            else if (Input.GetKeyDown(Input.KeyEscape))
                Map.Quit();
        }
        else if (Input.GetKeyDown(Input.KeyEscape))
        {
            Map.LoadMainMenu();
        }
    }
}
