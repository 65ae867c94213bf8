// Start-up and loading of the real game on a copy of the sample game folder with N extra game
// assets (small PNG textures). Each measurement runs the game in a child process of its own (the
// window library, the script runtime and the log are process-wide), through the engine's own state
// callbacks wrapped to take the time; the splash logos' fixed show times are skipped, the work is
// not. Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "core/Application.h"
#include "core/GameState.h"
#include "core/LoadingState.h"
#include "core/Log.h"
#include "core/PlayState.h"
#include "support/GameFolder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Timings {
    double toFirstSplashFrame = 0;  // seconds from start to the first loading frame drawn
    double splashEndToFirstPlay = 0;  // from the hand-over to play to the first play frame drawn
    double loadingSeconds = 0;        // frames while the assets load (step 9)
    int loadingFrames = 0;
    double longestLoadingFrame = 0;
    bool ok = false;
};

// The child's record, written into the pipe when the run ends.
Timings Record;
Clock::time_point Started, LastDraw, SplashEnd;
bool SplashDrawn = false, PlayDrawn = false;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void TimedLoad() { LoadingLoad(); }

void TimedUpdate() {
    LoadingUpdate();
    if (SplashDrawn && Loading.step < 8) Loading.step = 8;  // skip the logos' show times
    if (Loading.step == 11) Loading.step = 12;              // and the title card's fade-out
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

// Runs the game once in a child process in the given folder; returns its timings.
Timings RunOnce(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        fs::current_path(folder);
        Started = Clock::now();
        const int code = RunGuarded([] { return RunGame(TimedTable()); });
        Record.ok = code == 0 && PlayDrawn;
        const ssize_t written = write(fds[1], &Record, sizeof Record);
        _exit(written == static_cast<ssize_t>(sizeof Record) ? 0 : 1);
    }
    close(fds[1]);
    Timings result;
    if (pid < 0 || read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) result.ok = false;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return result;
}

void BM_StartUpAndLoading(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under Xvfb)");
        return;
    }
    const fs::path folder = MakeGameCopy(static_cast<int>(state.range(0)));
    Timings t;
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
