// Runs the game once for the start-up benchmark, in a process of its own (the window library, the
// script runtime and the log are process-wide), through the engine's own state callbacks wrapped to
// take the time; the splash logos' fixed show times are skipped, the work is not.
// Usage: engine_startup_child <game folder> <descriptor to write the StartUpRecord into>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/Application.h"
#include "core/GameState.h"
#include "core/app/LoadingState.h"
#include "core/Log.h"
#include "core/app/PlayState.h"
#include "startup/ChildProgram.h"
#include "startup/StartUpRecord.h"

using Clock = std::chrono::steady_clock;

namespace {

StartUpRecord Record;
Clock::time_point Started, LastDraw, SplashEnd;
bool SplashDrawn = false, PlayDrawn = false;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void TimedLoad() { LoadingLoad(); }

void TimedUpdate() {
    LoadingUpdate();
    if (SplashDrawn && Loading.step < 8) Loading.step = 8;  // skip the logos' show times
    if (NextGameState == GameStates::Play) SplashEnd = Clock::now();
}

void TimedDraw() {
    const bool loadingFrame = Loading.step == 9;
    LoadingDraw();
    const Clock::time_point now = Clock::now();
    if (!SplashDrawn) {
        SplashDrawn = true;
        Record.toFirstSplashFrame = Seconds(now - Started);
    } else if (loadingFrame) {
        const double frame = Seconds(now - LastDraw);
        Record.loadingSeconds += frame;
        ++Record.loadingFrames;
        Record.longestLoadingFrame = std::max(Record.longestLoadingFrame, frame);
    }
    LastDraw = now;
}

void TimedPlayDraw() {
    PlayDraw();
    if (!PlayDrawn) {
        PlayDrawn = true;
        Record.splashEndToFirstPlay = Seconds(Clock::now() - SplashEnd);
    }
    RequestQuit();
}

GameStateTable TimedTable() {
    GameStateTable table = EngineStateTable();
    table.startUp.Load = TimedLoad;
    table.startUp.Update = TimedUpdate;
    table.startUp.Draw = TimedDraw;
    table.play.Draw = TimedPlayDraw;
    return table;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int out = std::atoi(argv[2]);
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) return 2;
    Started = Clock::now();
    const int code = RunGuarded([] { return RunGame(TimedTable()); });
    Record.ok = code == 0 && PlayDrawn;
    return SendRecord(Record, out);
}
