#pragma once
// The start-up state's callbacks for the child programs that time play: the loading sequence as the
// game runs it, with the splash logos' show times skipped.
#include "core/GameState.h"
#include "core/app/LoadingState.h"

inline bool SplashDrawn = false;

inline void SkippingUpdate() {
    LoadingUpdate();
    if (SplashDrawn && Loading.step < 8) Loading.step = 8;  // the logos' show times
}

inline void NotingDraw() {
    LoadingDraw();
    SplashDrawn = true;
}

// The start-up callbacks of `table` replaced by the skipping ones.
inline void SkipSplash(GameStateTable& table) {
    table.startUp.Update = SkippingUpdate;
    table.startUp.Draw = NotingDraw;
}
