#pragma once
// The frame clock, in 32-bit float seconds of the window library's clock.
//
// DeltaTime = UnscaledDeltaTime * TimeScale is the time step of all per-frame game logic;
// TotalTime is the sum of every DeltaTime. There is no upper limit on a frame's delta and no
// smoothing. TimeScale starts at 1 and is changed only through SetTimeScale (the script API).

extern float LastFrameTime;
extern float UnscaledDeltaTime;
extern float TimeScale;
extern float DeltaTime;
extern float TotalTime;

// Advances the clock to now (seconds since the window library started).
void AdvanceClock(float now);

// Where the clock reads the time: seconds since the window library started, or a source tests
// swap in (null restores the window library's clock).
using ClockSource = double (*)();
void SetClockSource(ClockSource source);

// AdvanceClock with the clock source's time.
void UpdateTime();

// The next frame's delta is measured from now, not from the last UpdateTime: time spent since
// then (loading a map) is not played. This frame's times are unchanged.
void RestartFrameTime();

// Sets the time scale; a non-finite value (NaN, infinity) is ignored.
void SetTimeScale(float scale);

// The clock as at program start (TimeScale 1, everything else 0).
void ResetClock();
