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

// The panels' state, set by scripts and sequences and read by the panel passes. Part of the frame's
// state held outside the systems (with FrameTargets): the panel passes belong to the frame's pass
// table, not to a system, and making the render targets resets the rectangles.
struct PanelState {
    PanelRectTable rects;  // zero until the render targets are first created
    int current = 0;       // the panel the frame is written into, as set (see WrittenPanel)
};

extern PanelState ScreenPanels;

// The panel the frame is written into: ScreenPanels.current when it is 1 or 2, panel 0 for any
// other value.
int WrittenPanel();
