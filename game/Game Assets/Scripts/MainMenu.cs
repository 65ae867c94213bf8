// The menu's keyboard: Up and Down choose among the menu buttons, Enter or Space presses the
// chosen one. A new journey starts with no gems.
public class MainMenu : Template
{
    public MainMenu(uint entity) : base(entity) { }

    public override void Start()
    {
        MenuButton.selected = 0;
        GemCounter.collected = 0;
    }

    public override void Update()
    {
        int count = 0;
        foreach (uint child in transform.GetAllChildren())
            if (GOList.GetScript<MenuButton>(child) != null)
                ++count;
        if (count == 0)
            return;
        if (Input.GetKeyDown(Input.KeyDown))
            MenuButton.selected = (MenuButton.selected + 1) % count;
        if (Input.GetKeyDown(Input.KeyUp))
            MenuButton.selected = (MenuButton.selected + count - 1) % count;
        if (Input.GetKeyDown(Input.KeyEnter) || Input.GetKeyDown(Input.KeySpace))
            Press(MenuButton.selected);
    }

    // Presses the button of that order; false when there is none.
    public bool Press(int order)
    {
        foreach (uint child in transform.GetAllChildren())
        {
            MenuButton button = GOList.GetScript<MenuButton>(child);
            if (button != null && button.order == order)
            {
                button.Press();
                return true;
            }
        }
        return false;
    }
}
