// Start-up and loading of the real game on a copy of the sample game folder with N extra game
// assets (small PNG textures), and the launch of the game to its first menu frame against a
// reference build. Each measurement runs the game in a freshly started program of its own
// (engine_startup_child or engine_firstmenuframe_child, next to this one), so no window, script
// runtime or log state of the benchmarks that ran before reaches it. Needs a display (run under
// Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "Median.h"
#include "startup/ChildProgram.h"
#include "startup/FirstMenuFrameRecord.h"
#include "startup/SampleGameCopy.h"
#include "startup/StartUpRecord.h"
#include "support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// A copy of the sample game with `count` extra 16 x 16 textures under "Game Assets/Bench".
fs::path MakeGameCopy(int count) {
    const fs::path root = NewTempFolder("engine-bench");
    CopyGameFolder(root);
    const fs::path folder = root / "Game Assets" / "Bench";
    fs::create_directories(folder);
    std::vector<unsigned char> pixels(16 * 16 * 4);
    for (int i = 0; i < count; ++i) {
        for (std::size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<unsigned char>(p * 7 + i);
        const std::string path = (folder / ("texture_" + std::to_string(i) + ".png")).string();
        stbi_write_png(path.c_str(), 16, 16, 4, pixels.data(), 16 * 4);
    }
    return root;
}

// Runs the game once in a new process in the given folder; returns its record (ok false when the
// child could not be started or reported nothing).
StartUpRecord RunOnce(const fs::path& folder) {
    return RunChildForRecord<StartUpRecord>(
        {ChildProgram("engine_startup_child").string(), folder.string(), std::to_string(ChildRecordFd)});
}

void BM_StartUpAndLoading(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under Xvfb)");
        return;
    }
    const fs::path folder = MakeGameCopy(static_cast<int>(state.range(0)));
    StartUpRecord t;
    for (auto _ : state) {
        t = RunOnce(folder);
        state.SetIterationTime(t.toFirstSplashFrame + t.splashEndToFirstPlay + t.loadingSeconds);
    }
    fs::remove_all(folder);
    if (!t.ok) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    state.counters["first_splash_ms"] = t.toFirstSplashFrame * 1e3;
    state.counters["splash_end_to_play_ms"] = t.splashEndToFirstPlay * 1e3;
    state.counters["loading_fps"] = t.loadingFrames > 0 ? t.loadingFrames / t.loadingSeconds : 0.0;
    state.counters["longest_loading_frame_ms"] = t.longestLoadingFrame * 1e3;
}
BENCHMARK(BM_StartUpAndLoading)->Arg(0)->Arg(500)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Launch to the first menu frame on the screen, the whole start-up a player sees (the splash
// logos' show times included), of this build's game against a reference build's, each on a copy of
// its own sample game folder: cold (an empty Mesa shader cache, as on a first run) and warm (the
// cache the cold run filled). The reference is a checkout of the code to compare with, built into
// its "build" folder, named by ENGINE_REFERENCE_TREE. Runs alternate between the two builds, the
// one that goes first changing every round; counters: the medians in seconds and "<cache>_ratio",
// this build's median over the reference's.
struct GameBuild {
    fs::path executable;
    fs::path gameFolder;
};

FirstMenuFrameRecord RunToMenu(const GameBuild& build, const fs::path& cache) {
    return RunChildForRecord<FirstMenuFrameRecord>({ChildProgram("engine_firstmenuframe_child").string(),
                                                    build.executable.string(), build.gameFolder.string(),
                                                    cache.string(), std::to_string(ChildRecordFd)});
}

void BM_StartUpToMenu(benchmark::State& state) {
    const char* tree = std::getenv("ENGINE_REFERENCE_TREE");
    if (!std::getenv("DISPLAY")) return state.SkipWithError("needs a display (run under Xvfb)");
    if (!tree) return state.SkipWithError("ENGINE_REFERENCE_TREE names no reference checkout");
    const fs::path referenceGame = NewTempFolder("engine-bench-reference-game");
    CopyGameFolder(referenceGame, fs::path(tree) / "game");
    const GameBuild builds[2] = {{ENGINE_GAME_EXECUTABLE, SampleGameCopy()},
                                 {fs::path(tree) / "build" / "game", referenceGame}};
    std::vector<double> seconds[2][2];  // [build: this, reference][cache: cold, warm]
    bool ok = true;
    for (auto _ : state) {
        for (int round = 0; ok && round < state.range(0); ++round)
            for (int turn = 0; ok && turn < 2; ++turn) {
                const int b = (round + turn) % 2;
                const fs::path cache = NewTempFolder("engine-bench-shader-cache");
                for (int warm = 0; ok && warm < 2; ++warm) {
                    const FirstMenuFrameRecord record = RunToMenu(builds[b], cache);
                    ok = record.ok;
                    seconds[b][warm].push_back(record.toFirstMenuFrame);
                }
                fs::remove_all(cache);
            }
        state.SetIterationTime(Median(seconds[0][1]));
    }
    fs::remove_all(referenceGame);
    if (!ok) return state.SkipWithError("a game did not show its menu");
    for (int warm = 0; warm < 2; ++warm) {
        const std::string name = warm ? "warm" : "cold";
        const double measured = Median(seconds[0][warm]), reference = Median(seconds[1][warm]);
        state.counters[name + "_s"] = measured;
        state.counters[name + "_reference_s"] = reference;
        state.counters[name + "_ratio"] = reference > 0.0 ? measured / reference : 0.0;
    }
}
BENCHMARK(BM_StartUpToMenu)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
