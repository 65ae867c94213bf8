// The first frames of each map against its ordinary frames, in the real game: the menu, then the
// journey's maps loaded in turn, in a freshly started program (engine_firstframes_child, next to
// this one) under an X server of the size measured, on a copy of the sample game folder, so the
// driver meets every shader and state for the first time as the game does. For each map:
// "<map>_first_x", its slowest frame of the first FirstFrames over the median of the frames after
// them, and "<map>_load_x", the frame whose draw loaded it (the map before stays on screen) over
// the same median; "worst_first_x" and "worst_load_x" the largest of each; "longest_x" the whole
// journey's longest frame (every timed frame and every load frame) over its median frame. Ratios of
// one run, so the machine's load is the same on both sides.
//
// The driver's shader cache: cold (third argument 1), the run gets an empty cache folder of its own
// (MESA_SHADER_CACHE_DIR), as a first run on a new machine has; warm (0), a folder of the
// benchmark's that one unmeasured run fills first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Median.h"
#include "startup/ChildProgram.h"
#include "startup/SampleGameCopy.h"
#include "startup/FirstFramesRecord.h"

namespace fs = std::filesystem;

namespace {

// A map's first frames: what its load may leave to them (the probes' bake half a second in, first
// uses of the driver) falls within them at a few frames a second and more.
constexpr int FirstFrames = 8;
constexpr int FramesPerMap = 24;
const std::vector<std::string> Journey = {"Maps/Intro.pfb", "Maps/Meadow.pfb", "Maps/Caverns.pfb", "Maps/End.pfb"};
const std::vector<std::string> Names = {"MainMenu", "Intro", "Meadow", "Caverns", "End"};

FirstFramesRecord RunOnce(int w, int h, const std::string& shaderCache) {
    const std::string screen = "-screen 0 " + std::to_string(w) + "x" + std::to_string(h) + "x24";
    std::vector<std::string> args{"env", "MESA_SHADER_CACHE_DIR=" + shaderCache, "xvfb-run", "-a", "-s", screen,
                                  ChildProgram("engine_firstframes_child").string(), SampleGameCopy().string(),
                                  std::to_string(FramesPerMap), std::to_string(ChildRecordFd)};
    args.insert(args.end(), Journey.begin(), Journey.end());
    return RunChildForRecord<FirstFramesRecord>(args);
}

void BM_FirstFrames(benchmark::State& state) {
    const fs::path child = ChildProgram("engine_firstframes_child");
    if (child.empty() || !fs::exists(child)) return state.SkipWithError("no engine_firstframes_child");
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool cold = state.range(2) != 0;
    static std::string warmCache;
    if (!cold && warmCache.empty()) warmCache = NewTempFolder("engine-bench-shader-cache").string();
    FirstFramesRecord record;
    if (!cold) record = RunOnce(w, h, warmCache);  // fills the cache
    for (auto _ : state) {
        const std::string cache = cold ? NewTempFolder("engine-bench-shader-cache").string() : warmCache;
        record = RunOnce(w, h, cache);
        if (cold) fs::remove_all(cache);
        if (!record.ok) break;
        state.SetIterationTime(record.frameSeconds[0][FramesPerMap - 1]);
    }
    if (!record.ok || record.maps != static_cast<int>(Names.size()) || record.frames != FramesPerMap)
        return state.SkipWithError("the game did not play every map's frames");
    double worst = 0.0, worstLoad = 0.0;
    std::vector<double> journey;
    for (int m = 0; m < record.maps; ++m) {
        const double* frames = record.frameSeconds[m];
        const double ordinary = Median({frames + FirstFrames, frames + FramesPerMap});
        const double first = *std::max_element(frames, frames + FirstFrames);
        const std::string name = Names[static_cast<std::size_t>(m)];
        state.counters[name + "_first_x"] = ordinary > 0.0 ? first / ordinary : 0.0;
        state.counters[name + "_load_x"] = ordinary > 0.0 ? record.loadSeconds[m] / ordinary : 0.0;
        state.counters[name + "_ms"] = ordinary * 1e3;
        worst = std::max(worst, ordinary > 0.0 ? first / ordinary : 0.0);
        worstLoad = std::max(worstLoad, ordinary > 0.0 ? record.loadSeconds[m] / ordinary : 0.0);
        journey.insert(journey.end(), frames, frames + FramesPerMap);
        journey.push_back(record.loadSeconds[m]);  // the menu's: play's start, the screen unchanged meanwhile
    }
    const double median = Median(journey);
    state.counters["worst_first_x"] = worst;
    state.counters["worst_load_x"] = worstLoad;
    state.counters["longest_x"] = median > 0.0 ? *std::max_element(journey.begin(), journey.end()) / median : 0.0;
    state.counters["cold"] = cold ? 1 : 0;
    state.counters["width"] = record.width;
}
BENCHMARK(BM_FirstFrames)
    ->ArgNames({"w", "h", "cold"})
    ->Args({640, 360, 1})
    ->Args({640, 360, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
