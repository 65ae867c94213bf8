#pragma once
// Game state 1: the game itself. Per rendered frame every engine system runs once (Update) and
// on a fixed 1/60 s step scaled by the time scale (FixedUpdate); queued entities are destroyed
// after the systems' update; Draw renders, applies a requested map change and swaps. Leaving
// play always ends the program.
#include <array>

#include "core/Limits.h"

struct GLFWwindow;
class System_Base;

// Scaled game time not yet consumed by fixed steps.
extern float FixedStepAccumulator;

// The float nearest 1/60.
inline constexpr float FixedStepSeconds = 0.016666668f;

// Ends by applying the pending map request: the menu map, which the end of loading requested.
void PlayInit();
// The first frame after PlayInit takes the input its poll brings in as held or not, without presses
// or releases (SettleInput): that input came before play was on screen.
void PlayUpdate();
void PlayFixedUpdate();
// After the swap of play's first frame, the events that came in while it was made are polled and
// settled the same way: until that frame is on screen no key or button is pressed or released.
void PlayDraw();
void PlayFree();
void PlayUnload();

// Update, or FixedUpdate, of every system in the play order (engine/Engine.h).
void UpdateSystems();
void FixedUpdateSystems();

// Focus gained resumes the scripted game, focus lost pauses it; only while the game runs.
void WindowFocusCallback(GLFWwindow* window, int focused);

// The fixed-step loop. Nothing while timeScale is not above 0. Otherwise deltaTime is added to
// the accumulator, and while the step (timeScale / 60, re-read after every step since a step may
// change the scale) is above 0 and the accumulator holds one, a step is taken off it and step()
// runs. Stepping also stops when the step is too small to change the accumulator, which would
// otherwise never run out. Returns the number of steps.
template <class StepFn>
int RunFixedSteps(float& accumulator, float deltaTime, const float& timeScale, StepFn&& step) {
    if (!(timeScale > 0.0f)) return 0;
    accumulator += deltaTime;
    int steps = 0;
    float length = timeScale * FixedStepSeconds;
    while (length > 0.0f && accumulator >= length) {
        const float rest = accumulator - length;
        if (rest == accumulator) break;
        accumulator = rest;
        step();
        ++steps;
        length = timeScale * FixedStepSeconds;
    }
    return steps;
}
