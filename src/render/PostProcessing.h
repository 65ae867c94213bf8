#pragma once
// Scene-wide settings of the post-processing chain.

// The lens-glare strength the post-effects pass sends as "effect_x"; 0 at start. Set by scripts.
extern float LensGlare;
