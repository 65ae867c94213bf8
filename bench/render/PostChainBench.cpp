// The post-processing chain at 640 x 360 against the same number of bare full-screen passes (a
// texture copied into a target) measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "BenchContext.h"
#include "engine/AssetRoots.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/EngineShaders.h"
#include "render/PassBinding.h"
#include "render/PostChain.h"
#include "render/RenderFrame.h"
#include "render/RenderTarget.h"
#include "render/RendererStartup.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;
// Full-screen quads the chain draws: heavy blur 3, light blur 3, composite, post effects, UI blur,
// the current panel, the panels, the screen.
constexpr int kChainPasses = 12;

void RunPostChain() {
    HeavyBlurPass();
    LightBlurPass();
    CompositePass();
    PostEffectsPass();
    UIBlurStep();
    PanelFinalPass();
    PanelsPass();
    ScreenPass();
}

// One bare pass: the final shader copying a texture into a full-size target.
void RunBarePasses(const Shader& copy) {
    for (int i = 0; i < kChainPasses; ++i) {
        const RenderTarget& target = PanelTargets[i % 2];
        BindRenderTarget(target, kWidth, kHeight);
        copy.Use();
        BindSampler(copy.Uniforms().screenTexture, 1, PanelTargets[(i + 1) % 2].colourTexture);
        FullScreenQuad.Draw();
    }
}

double Seconds(void (*run)(const void*), const void* argument) {
    const auto start = std::chrono::steady_clock::now();
    run(argument);
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PostChainAgainstBarePasses(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    TempDir dir(true);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ENGINE_GAME_DIR);
    InitAssetSystem();
    std::filesystem::current_path(previous);
    LoadEngineAssets();
    InitECS();
    FramebufferSize = {kWidth, kHeight};
    CreateVolumetricTarget(kWidth, kHeight);
    InitRenderer(kWidth, kHeight);
    LoadRendererShaders();
    CreateRenderTargets(kWidth, kHeight);
    ActiveCamera = GameCamera;
    const Shader* copy = UsableShader(framebuffers_finalpass);
    if (!copy) return state.SkipWithError("no final-pass shader");

    double chain = 0.0, bare = 0.0;
    for (auto _ : state) {
        chain += Seconds([](const void*) { RunPostChain(); }, nullptr);
        bare += Seconds([](const void* s) { RunBarePasses(*static_cast<const Shader*>(s)); }, copy);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["chain_ms"] = chain / n * 1000.0;
    state.counters["bare_ms"] = bare / n * 1000.0;
    state.counters["chain_over_bare"] = bare > 0.0 ? chain / bare : 0.0;
    state.counters["passes"] = kChainPasses;

    ShutdownECS();
    DestroyRenderTargets();
    for (RenderTarget* target : {&VolumetricTarget, &GBuffer, &LightingTarget}) target->DeleteTextures();
    ActiveCamera.reset();
    GameCamera.reset();
    SceneViewCamera.reset();
    ReleaseAssetStores();
}
BENCHMARK(BM_PostChainAgainstBarePasses)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
