/*
 * Holds the panels' shared state. ScreenPanels.current keeps whatever was set, and WrittenPanel
 * maps it on reading: 2 stays 2, 3 becomes 0.
 */
#include "render/Panels.h"

PanelState ScreenPanels;

void PanelRectTable::ResetToFullScreen() {
    for (int i = 0; i < PanelCount; ++i) {
        min[i] = Vector2{0.0f, 0.0f};
        max[i] = Vector2{1.0f, 1.0f};
    }
}

int WrittenPanel() {
    const int current = ScreenPanels.current;
    return (current == 1 || current == 2) ? current : 0;
}
