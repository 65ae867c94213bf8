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

// AdvanceClock with the window library's clock.
void UpdateTime();

// Sets the time scale; a non-finite value (NaN, infinity) is ignored.
void SetTimeScale(float scale);

// The clock as at program start (TimeScale 1, everything else 0).
void ResetClock();
