#include "render/Panels.h"

PanelRectTable PanelRects;
int CurrentPanel = 0;

void PanelRectTable::ResetToFullScreen() {
    for (int i = 0; i < PanelCount; ++i) {
        min[i] = Vector2{0.0f, 0.0f};
        max[i] = Vector2{1.0f, 1.0f};
    }
}

int WrittenPanel() { return (CurrentPanel == 1 || CurrentPanel == 2) ? CurrentPanel : 0; }
