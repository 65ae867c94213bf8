/*
 * Derives per-frame time steps in shared globals from a replaceable time source, scaling the raw
 * delta before adding it to the total.
 */
#include "core/Clock.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>

float LastFrameTime = 0.0f;
float UnscaledDeltaTime = 0.0f;
float TimeScale = 1.0f;
float DeltaTime = 0.0f;
float TotalTime = 0.0f;

void AdvanceClock(float now) {
    // Must come before LastFrameTime is overwritten: going from 2.0 to 2.5 at scale 0.5 makes
    // DeltaTime 0.25.
    UnscaledDeltaTime = now - LastFrameTime;
    LastFrameTime = now;
    DeltaTime = UnscaledDeltaTime * TimeScale;
    TotalTime += DeltaTime;
}

namespace {
ClockSource Source = glfwGetTime;

float Now() { return static_cast<float>(Source()); }
} // namespace

void SetClockSource(ClockSource source) { Source = source ? source : glfwGetTime; }

void UpdateTime() { AdvanceClock(Now()); }

void RestartFrameTime() { LastFrameTime = Now(); }

void SetTimeScale(float scale) {
    if (std::isfinite(scale)) TimeScale = scale;
}

void ResetClock() {
    LastFrameTime = UnscaledDeltaTime = DeltaTime = TotalTime = 0.0f;
    TimeScale = 1.0f;
}
