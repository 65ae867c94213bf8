// Renderer benchmarks; they need a display (run under xvfb-run) and skip themselves without one.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <memory>
#include <string>

#include "BenchContext.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/Font.h"
#include "render/FrameTargets.h"
#include "render/ShaderIOHandler.h"
#include "render/ShadowMap.h"
#include "render/UIQuad.h"

namespace {

const std::string kShaderDir = std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/";

// Reading, compiling and linking every engine shader, the renderer's and the UI's.
void BM_CompileAllEngineShaders(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    std::size_t uniforms = 0;
    for (auto _ : state) {
        for (EngineShader id : AllEngineShaders) {
            Shader shader = ReadShaderSources(kShaderDir + EngineShaderName(id) + ".vert");
            shader.Compile(EngineShaderName(id));
            uniforms += shader.ActiveUniforms().size();
            benchmark::DoNotOptimize(shader.Program());
        }
        glFinish();
    }
    state.counters["shaders"] = static_cast<double>(AllEngineShaders.size());
    state.counters["active_uniforms_per_pass"] = static_cast<double>(uniforms) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CompileAllEngineShaders)->Unit(benchmark::kMillisecond)->Iterations(3);

// Re-creating every frame target at a framebuffer size; reports the GPU memory they hold.
void BM_ResizeRenderTargets(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    int flip = 0;
    for (auto _ : state) {
        ResizeRenderTargets(w + (flip ^= 1), h);  // a different size each time, so every call rebuilds
        glFinish();
    }
    state.counters["bytes_per_pixel"] = static_cast<double>(RenderTargetBytesPerPixel());
    state.counters["target_MiB"] =
        static_cast<double>(RenderTargetBytesPerPixel()) * w * h / (1024.0 * 1024.0);
    DestroyRenderTargets();
    DestroySceneTargets();
    FrameTargets.lastRenderSize = Vector2{};
}
BENCHMARK(BM_ResizeRenderTargets)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// CPU time of drawing 1000 glyphs (one buffer update and one draw call each).
void BM_DrawText1000Glyphs(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    Cameras.game = std::make_shared<Camera>();
    Cameras.game->viewportWidth = 1920;
    Cameras.game->viewportHeight = 1080;
    CreateUIQuadBuffer();
    Shader shader = ReadShaderSources(kShaderDir + "shader_text.vert");
    shader.Compile("shader_text");
    const Font font = Font::Load("/usr/share/fonts/opentype/freefont/FreeSans.otf", 60);
    std::string text;
    while (text.size() < 1000) text += "The quick brown fox jumps over the lazy dog. ";
    text.resize(1000);
    for (auto _ : state) font.DrawText(&shader, text, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.2f, Vector4{1, 1, 1, 1}, 0, 999);
    glFinish();
    state.SetItemsProcessed(state.iterations() * 1000);
    ReleaseUIQuadBuffer();
    Cameras.game.reset();
}
BENCHMARK(BM_DrawText1000Glyphs)->Unit(benchmark::kMicrosecond);

// Replacing the omni shadow-map pool with N fresh cube maps, as a rebuild of the light lists does.
void BM_RebuildOmniShadowMapPool(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const auto count = static_cast<unsigned>(state.range(0));
    OmniShadowMapPool pool;
    for (auto _ : state) {
        DestroyOmniShadowMaps(pool);
        CreateOmniShadowMaps(pool, count);
        glFinish();
    }
    DestroyOmniShadowMaps(pool);
    state.counters["maps"] = count;
    state.counters["maps_per_s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RebuildOmniShadowMapPool)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// Making the main directional light with its 1024 x 1024 shadow map, and releasing it.
void BM_CreateMainDirectionalLight(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    for (auto _ : state) {
        std::unique_ptr<DirectionalLight> light = MakeMainDirectionalLight();
        glFinish();
        light.reset();
    }
}
BENCHMARK(BM_CreateMainDirectionalLight)->Unit(benchmark::kMillisecond);

} // namespace
