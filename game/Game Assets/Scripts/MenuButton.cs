// A line of text that acts as a button: the mouse over its box selects it, a left click or (for
// the selected button of the menu) Enter or Space presses it. The selected button glows.
public class MenuButton : Template
{
    public string action = "";
    public int order;

    // The order of the selected button of the map.
    public static int selected;

    static readonly Color idle = new Color(0.85f, 0.85f, 0.9f, 1.0f);
    static readonly Color lit = new Color(1.0f, 0.8f, 0.35f, 1.0f);

    public MenuButton(uint entity) : base(entity) { }

    public override void Update()
    {
        bool hovered = UI.IsMouseOver(entity);
        if (hovered)
            selected = order;
        UI.SetWidgetColor(entity, 0, selected == order ? lit : idle);
        if (hovered && Input.GetKeyDown(Input.MouseLeft))
            Press();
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
