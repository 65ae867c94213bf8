// Runs the game for the first-frames benchmark in a process of its own, on the window the display
// gives it (start it under an X server of the screen size to measure), through the engine's own
// state callbacks wrapped to take the time. Start-up runs with the splash logos' show times
// skipped; play starts on the menu map and then loads each map named on the command line in turn,
// timing every map's first `frames` frames of the game loop (events, the systems with the scripts,
// the fixed steps with physics, audio, the frame's render and the swap, the GPU finished) and the
// frame whose draw loaded it. The maps' own map changes are dropped, so every timed frame shows
// the map it is timed for. A fresh process meets every first use of the driver the game meets.
// Usage: engine_firstframes_child <game folder> <frames> <descriptor to write the FirstFramesRecord
// into> <map prefab name>...
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/Log.h"
#include "core/Window.h"
#include "core/app/Application.h"
#include "core/app/LoadingState.h"
#include "core/app/PlayState.h"
#include "scene/Maps.h"
#include "startup/ChildProgram.h"
#include "startup/SkippedSplash.h"
#include "startup/FirstFramesRecord.h"

using Clock = std::chrono::steady_clock;

namespace {

FirstFramesRecord Record;
std::vector<std::string> Maps;  // loaded after the menu, in order
int FramesWanted = 0;
int FramesOnMap = 0;
Clock::time_point FrameStart;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Play's start loads the menu map: its load time.
void TimedPlayInit() {
    const Clock::time_point start = Clock::now();
    PlayInit();
    glFinish();
    Record.loadSeconds[0] = Seconds(Clock::now() - start);
    Record.maps = 1;
}

void TimedPlayUpdate() {
    FrameStart = Clock::now();
    PlayUpdate();
}

void TimedPlayDraw() {
    const int map = Record.maps - 1;
    const bool last = FramesOnMap + 1 == FramesWanted;
    const bool more = map < static_cast<int>(Maps.size()) && map + 1 < FirstFramesRecord::MaxMaps;
    // The map's own requests are dropped; after its last timed frame the next map is asked for.
    RequestMap(last && more ? Maps[static_cast<std::size_t>(map)] : std::string());
    PlayDraw();
    glFinish();
    const double seconds = Seconds(Clock::now() - FrameStart);
    if (FramesOnMap < FramesWanted) Record.frameSeconds[map][FramesOnMap] = seconds;
    Record.width = FramebufferSize.width;
    Record.height = FramebufferSize.height;
    if (!last) {
        ++FramesOnMap;
        return;
    }
    if (!more) {
        Record.ok = true;
        RequestQuit();
        return;
    }
    // This frame's draw loaded the next map: its time is the next map's load.
    Record.loadSeconds[map + 1] = seconds;
    ++Record.maps;
    FramesOnMap = 0;
}

GameStateTable TimedTable() {
    GameStateTable table = EngineStateTable();
    SkipSplash(table);
    table.play.Init = TimedPlayInit;
    table.play.Update = TimedPlayUpdate;
    table.play.Draw = TimedPlayDraw;
    return table;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    FramesWanted = std::clamp(std::atoi(argv[2]), 1, FirstFramesRecord::MaxFrames);
    Record.frames = FramesWanted;
    const int out = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) Maps.emplace_back(argv[i]);
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) return 2;
    const int code = RunGuarded([] { return RunGame(TimedTable()); });
    Record.ok = Record.ok && code == 0;
    return SendRecord(Record, out);
}
