#pragma once
// The three screen panels: the panel the frame is written into and each panel's rectangle in
// screen fractions (lower-left origin).
#include "core/Vector.h"

inline constexpr int PanelCount = 3;

struct PanelRectTable {
    Vector2 min[PanelCount];
    Vector2 max[PanelCount];

    // Every panel covers the whole screen: minimum (0, 0), maximum (1, 1).
    void ResetToFullScreen();
};

extern PanelRectTable PanelRects;  // zero until the render targets are first created
extern int CurrentPanel;           // 0 at start

// The panel the frame is written into: CurrentPanel when it is 1 or 2, panel 0 for any other value.
int WrittenPanel();
