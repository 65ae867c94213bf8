#pragma once
// Scene-wide settings of the post-processing chain, set by scripts. RenderManager holds the frame's.
// A pass of the chain that can be switched on and off has its flag here; its row in the frame's pass
// table runs when a condition that reads the flag holds (FramePasses.cpp).

struct PostSettings {
    // The lens-glare strength the post-effects pass sends as "effect_x"; 0 at start.
    float lensGlare = 0.0f;
};
