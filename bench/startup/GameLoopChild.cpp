// Runs the game for the frame-rate benchmark in a process of its own, on the window the display
// gives it (start it under an X server of the screen size to measure), through the engine's own
// state callbacks wrapped to take the time. Start-up runs with the splash logos' show times
// skipped; play loads the map, draws WarmUpFrames frames, then times `frames` frames of the game
// loop (events, the systems with the scripts, the fixed steps with physics, audio, the frame's
// render and the swap, the GPU finished), each followed by the floor of its render (FrameFloor)
// timed apart. Once on its map, map changes the scripts ask for are dropped, so every timed frame
// shows that map.
// Usage: engine_gameloop_child <game folder> <map prefab name> <frames> <descriptor to write the
// GameLoopRecord into>
#include <unistd.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app/Application.h"
#include "core/GameState.h"
#include "core/app/LoadingState.h"
#include "core/Log.h"
#include "core/app/PlayState.h"
#include "core/Window.h"
#include "startup/ChildProgram.h"
#include "startup/SkippedSplash.h"
#include "startup/GameLoopRecord.h"
#include "render/FrameFloor.h"
#include "scene/Maps.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int WarmUpFrames = 3;

GameLoopRecord Record;
std::string Map;
int FramesWanted = 0;
int FramesOnMap = 0;
bool Requested = false;
Clock::time_point FrameStart;
std::unique_ptr<FrameFloor> Floor;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void TimedPlayUpdate() {
    FrameStart = Clock::now();
    if (!Requested) {
        Requested = true;
        if (CurrentMapName != Map) RequestMap(Map);
    }
    PlayUpdate();
}

void TimedPlayDraw() {
    const bool onMap = CurrentMapName == Map;
    if (!onMap) {
        PlayDraw();
        return;
    }
    RequestMap("");  // stay on the measured map
    if (++FramesOnMap == WarmUpFrames) {
        Floor = std::make_unique<FrameFloor>();
        Floor->Record([] { PlayDraw(); });
        return;
    }
    PlayDraw();
    glFinish();
    if (FramesOnMap <= WarmUpFrames) return;
    const int i = Record.frames;
    Record.frameSeconds[i] = Seconds(Clock::now() - FrameStart);
    const Clock::time_point floorStart = Clock::now();
    Floor->DrawFloor();
    glFinish();
    Record.floorSeconds[i] = Seconds(Clock::now() - floorStart);
    Record.width = FramebufferSize.width;
    Record.height = FramebufferSize.height;
    if (++Record.frames >= FramesWanted) {
        Record.ok = !Floor->Empty();
        Floor.reset();
        RequestQuit();
    }
}

GameStateTable TimedTable() {
    GameStateTable table = EngineStateTable();
    SkipSplash(table);
    table.play.Update = TimedPlayUpdate;
    table.play.Draw = TimedPlayDraw;
    return table;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    Map = argv[2];
    FramesWanted = std::clamp(std::atoi(argv[3]), 1, GameLoopRecord::MaxFrames);
    const int out = std::atoi(argv[4]);
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) return 2;
    const int code = RunGuarded([] { return RunGame(TimedTable()); });
    Record.ok = Record.ok && code == 0;
    return SendRecord(Record, out);
}
