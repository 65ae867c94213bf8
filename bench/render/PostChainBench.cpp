// The post-processing chain at 640 x 360 and 1280 x 720 against its floor (FrameFloor: a trivial
// quad into each of its targets, writing every output the target has, opened the same way),
// measured in the same run, interleaved; the blur chains also pass by pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "Median.h"
#include "FrameFloor.h"
#include "engine/AssetRoots.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/EngineShaders.h"
#include "render/PostChain.h"
#include "render/RenderFrame.h"
#include "render/FrameTargets.h"
#include "render/RendererStartup.h"
#include "support/TempDir.h"

namespace {

// Runs eight named frame passes in a fixed order; the same function serves as the warm-up, as the
// run the floor is recorded from and as the timed work. The benchmark brings up assets, ECS,
// renderer and targets at the requested size, then samples the whole chain and its single passes,
// each next to the floor's counterpart. Medians of those samples become the counters, and the
// setup is torn down by hand at the end.
void RunPostChain() {
    for (const char* pass : {"HeavyBlurPass", "LightBlurPass", "CompositePass", "PostEffectsPass", "UIBlur",
                             "PanelFinalPass", "PanelsPass", "ScreenPass"})
        RunFramePasses(pass);
}

template <class Run>
double Seconds(Run&& run) {
    // GL calls can return before the GPU has done the work, so the first finish keeps earlier work
    // out of the interval and the second brings this run's work into it.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    run();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PostChainAgainstItsFloor(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    TempDir dir(true);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The game folder is the working directory only while InitAssetSystem runs; LoadEngineAssets
    // already runs with the previous one restored.
    std::filesystem::current_path(ENGINE_GAME_DIR);
    InitAssetSystem();
    std::filesystem::current_path(previous);
    LoadEngineAssets();
    InitECS();
    FramebufferSize = {w, h};
    CreateVolumetricTarget(w, h);
    InitRenderer(w, h);
    LoadRendererShaders();
    CreateRenderTargets(w, h);
    Cameras.active = Cameras.game;
    RunPostChain();  // the driver's shader variants are built before the timing
    FrameFloor floor;
    floor.Record(RunPostChain);
    std::vector<double> chain, bare;
    std::vector<FrameFloor::PassTimes> passes, passFloors;
    for (auto _ : state) {
        chain.push_back(Seconds(RunPostChain));
        bare.push_back(Seconds([&floor] { floor.DrawFloor(); }));
        // Pass times come from a run of their own, so their measuring adds nothing to the chain
        // total above.
        FrameFloor::TimePasses(RunPostChain, passes.emplace_back());
        floor.TimeFloor(passFloors.emplace_back());
        state.SetIterationTime(chain.back());
    }
    state.counters["chain_ms"] = Median(chain) * 1e3;
    state.counters["floor_ms"] = Median(bare) * 1e3;
    // The lower bound keeps the division finite; a 3 ms chain over a 1.5 ms floor gives 2.
    state.counters["chain_x"] = Median(chain) / std::max(Median(bare), 1e-9);
    for (const char* pass : {"HeavyBlurPass", "LightBlurPass", "CompositePass", "PostEffectsPass", "UIBlur"}) {
        std::vector<double> ms, floorMs;
        for (std::size_t i = 0; i < passes.size(); ++i) {
            ms.push_back(passes[i].ms[pass]);
            floorMs.push_back(passFloors[i].ms[pass]);
        }
        state.counters[std::string(pass) + "_ms"] = Median(ms);
        state.counters[std::string(pass) + "_x"] = Median(ms) / std::max(Median(floorMs), 1e-9);
    }
    state.counters["draws"] = static_cast<double>(floor.Draws());

    ShutdownECS();
    DestroyRenderTargets();
    DestroySceneTargets();
    // The active camera was assigned from the game camera, so both handles must be dropped before
    // it can go.
    Cameras.active.reset();
    Cameras.game.reset();
    Cameras.sceneView.reset();
    ReleaseAssetStores();
}
BENCHMARK(BM_PostChainAgainstItsFloor)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
