#pragma once
// Scene-wide settings of the post-processing chain, set by scripts. RenderManager holds the frame's.

struct PostSettings {
    // The lens-glare strength the post-effects pass sends as "effect_x"; 0 at start.
    float lensGlare = 0.0f;
};
