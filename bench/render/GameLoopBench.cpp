// The game's real frame rate: the whole game loop (events, systems and scripts, fixed steps with
// physics, audio, the render and the swap) on each sample map for a fixed number of frames, at
// 640 x 360 and 1280 x 720, next to the floor of the same frames' render (FrameFloor) drawn after
// each of them. Each map runs the game in a freshly started program of its own
// (engine_gameloop_child, next to this one) under an X server of the size measured (xvfb-run), on
// a copy of the sample game folder. Reports medians: frames per second, the frame and floor times
// and the frame over its floor.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Median.h"
#include "startup/ChildProgram.h"
#include "startup/SampleGameCopy.h"
#include "startup/GameLoopRecord.h"

namespace fs = std::filesystem;

namespace {

constexpr int TimedFrames = 20;

// One run of the child under a new X server of w x h; ok false when it could not run or reported
// nothing.
GameLoopRecord RunOnce(const std::string& map, int w, int h) {
    const std::string screen = "-screen 0 " + std::to_string(w) + "x" + std::to_string(h) + "x24";
    return RunChildForRecord<GameLoopRecord>({"xvfb-run", "-a", "-s", screen,
                                              ChildProgram("engine_gameloop_child").string(), SampleGameCopy().string(),
                                              map, std::to_string(TimedFrames), std::to_string(ChildRecordFd)});
}

void BM_GameLoop(benchmark::State& state, const char* map) {
    const fs::path child = ChildProgram("engine_gameloop_child");
    if (child.empty() || !fs::exists(child)) return state.SkipWithError("no engine_gameloop_child");
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    GameLoopRecord record;
    for (auto _ : state) {
        record = RunOnce(map, w, h);
        if (!record.ok) break;
        state.SetIterationTime(Median({record.frameSeconds, record.frameSeconds + record.frames}));
    }
    if (!record.ok) return state.SkipWithError("the game did not run the map's frames");
    const double frame = Median({record.frameSeconds, record.frameSeconds + record.frames});
    const double floor = Median({record.floorSeconds, record.floorSeconds + record.frames});
    state.counters["fps"] = frame > 0.0 ? 1.0 / frame : 0.0;
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["frame_x"] = floor > 0.0 ? frame / floor : 0.0;
    state.counters["width"] = record.width;
    state.counters["frames"] = record.frames;
}
#define ENGINE_GAME_LOOP(name, file)                                                                \
    BENCHMARK_CAPTURE(BM_GameLoop, name, file)                                                      \
        ->Args({640, 360})                                                                          \
        ->Args({1280, 720})                                                                         \
        ->Iterations(1)                                                                             \
        ->UseManualTime()                                                                           \
        ->Unit(benchmark::kMillisecond)
ENGINE_GAME_LOOP(MainMenu, "Maps/MainMenu.pfb");
ENGINE_GAME_LOOP(Intro, "Maps/Intro.pfb");
ENGINE_GAME_LOOP(Meadow, "Maps/Meadow.pfb");
ENGINE_GAME_LOOP(Caverns, "Maps/Caverns.pfb");
ENGINE_GAME_LOOP(End, "Maps/End.pfb");

} // namespace
