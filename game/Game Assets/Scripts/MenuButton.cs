// A line of text that acts as a button: a left click on its box presses it, and (for the selected
// button of the menu) Enter or Space does. The device used last chooses the selected button: the
// mouse selects a button when the pointer moves onto its box (a pointer already resting there when
// the map opens selects nothing), and the menu's keys move the selection even while the pointer
// rests on a button. The selected button glows.
public class MenuButton : Template
{
    public string action = "";
    public int order;

    // The order of the selected button of the map.
    public static int selected;

    static readonly Color idle = new Color(0.85f, 0.85f, 0.9f, 1.0f);
    static readonly Color lit = new Color(1.0f, 0.8f, 0.35f, 1.0f);

    // Whether the pointer was over the box at the last frame; unknown before the first.
    bool wasHovered;
    bool seen;

    public MenuButton(uint entity) : base(entity) { }

    public override void Update()
    {
        bool hovered = UI.IsMouseOver(entity);
        if (hovered && !wasHovered && seen)
            selected = order;
        wasHovered = hovered;
        seen = true;
        if (hovered && Input.GetKeyDown(Input.MouseLeft))
        {
            selected = order;
            Press();
        }
        UI.SetWidgetColor(entity, 0, selected == order ? lit : idle);
    }

    // Does the button's action: "play" opens the first map, "quit" ends the game, "menu" returns
    // to the menu.
    public void Press()
    {
        Audio.PlayOneShot("Audio/click.wav");
        if (action == "play")
        {
            string[] maps = Map.AllMaps();
            Map.Load(maps.Length > 0 ? maps[0] : " ");
        }
        else if (action == "quit")
        {
            Map.Quit();
        }
        else if (action == "menu")
        {
            Map.LoadMainMenu();
        }
    }
}
