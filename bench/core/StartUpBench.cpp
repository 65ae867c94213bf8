// Start-up and loading of the real game on a copy of the sample game folder with N extra game
// assets (small PNG textures). Each measurement runs the game in a freshly started program of its
// own (engine_startup_child, next to this one), so no window, script runtime or log state of the
// benchmarks that ran before reaches it. Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "startup/ChildProgram.h"
#include "startup/StartUpRecord.h"
#include "support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// A copy of the sample game with `count` extra 16 x 16 textures under "Game Assets/Bench".
fs::path MakeGameCopy(int count) {
    std::string pattern = (fs::temp_directory_path() / "engine-bench-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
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

} // namespace
