// Whole frames of the renderer: the CPU time of RenderFrame with many renderers (the GPU's share,
// glFinish, timed apart), and each map of the sample game frame by frame and pass by pass, next to
// its floor. They need a display (run
// under xvfb-run) and skip themselves without one.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "FrameFloor.h"
#include "Median.h"
#include "engine/AssetRoots.h"
#include "assets/Model.h"
#include "assets/ModelIOHandler.h"
#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Window.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/CameraSystem.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/LightManager.h"
#include "render/Material.h"
#include "render/ReflectionSystem.h"
#include "render/RenderAssets.h"
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "render/RenderTarget.h"
#include "render/RendererStartup.h"
#include "render/SceneColours.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/EntityTransform.h"
#include "scene/PrefabIOHandler.h"
#include "scene/PrefabInstantiation.h"
#include "support/RendererRun.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WarmUpFrames = 5;

// Times frames: the iteration time is RenderFrame's CPU time, or with wholeFrame the frame's
// updates, RenderFrame and glFinish. glFinish is also reported apart ("finish_ms", the time the GPU
// still needed once the CPU was done) with the CPU's share of the frame, and the longest iteration
// ("longest_ms").
template <class BeforeFrame>
void TimeFrames(benchmark::State& state, bool wholeFrame, BeforeFrame&& beforeFrame) {
    double cpu = 0.0, finish = 0.0, longest = 0.0;
    // The first frames compile the driver's shader variants, fill the caches and run the renderers'
    // one-shot refresh: they are drawn before the timing starts.
    for (int i = 0; i < WarmUpFrames; ++i) {
        beforeFrame();
        RenderFrame();
    }
    glFinish();
    for (auto _ : state) {
        const auto begin = Clock::now();
        beforeFrame();
        const auto start = Clock::now();
        RenderFrame();
        const auto drawn = Clock::now();
        glFinish();
        const auto end = Clock::now();
        cpu += std::chrono::duration<double, std::milli>(drawn - start).count();
        finish += std::chrono::duration<double, std::milli>(end - drawn).count();
        const double seconds = std::chrono::duration<double>(wholeFrame ? end - begin : drawn - start).count();
        longest = std::max(longest, seconds * 1000.0);
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["finish_ms"] = finish / n;
    state.counters["cpu_share"] = cpu / (cpu + finish);
    state.counters["longest_ms"] = longest;
}

// Square renderers of side 0.4 spread over the game camera's view (which looks down -z from
// (0, 0, 10) with zoom 30), with their model and material, registered while this lives.
struct SquareScene {
    std::shared_ptr<Corvath::AssetWrapper<Model, ModelIOHandler>> model;
    std::shared_ptr<Corvath::AssetWrapper<Material, MaterialIOHandler>> material;
};

SquareScene MakeSquareScene(int count) {
    Cameras.game->position = {0.0f, 0.0f, 10.0f};
    Cameras.game->pitch = 0.0f;
    Cameras.game->zoom = 30.0f;
    UpdateCameras();
    SquareScene scene;
    scene.model = std::make_shared<Corvath::AssetWrapper<Model, ModelIOHandler>>("/bench", "Models/square.fbx",
                                                                                  MakeSquareModel(0.2f), 0xBE01);
    Material material;
    material.shader = EngineShaders[EngineShader::framebuffers_gbuffer].GetUUID();
    material.SyncUniformsWithShader();
    material.diffuseColour = {0.5f, 0.2f, 0.1f};
    material.loaded = true;
    scene.material = std::make_shared<Corvath::AssetWrapper<Material, MaterialIOHandler>>(
        "/bench", "Materials/bench.matj", std::move(material), 0xBE02);
    for (int i = 0; i < count; ++i) {
        const Entity e = CreateEntity();
        EntityTransform(e).position = {-4.5f + 9.0f * static_cast<float>(i % 64) / 64.0f,
                                       -2.5f + 5.0f * static_cast<float>(i / 64 % 64) / 64.0f, 0.0f};
        GetSystem<TransformManager>()->MarkDirty(EntityTransform(e));
        AddComponent<Component_ModelRenderer>(e).model = 0xBE01;
        AddComponent<Component_Material>(e).materials.emplace_back(0xBE02);
        GetSystem<RenderManager>()->OnEntityAdded(e);
    }
    return scene;
}

// RenderFrame with N square renderers spread over the view, at 320 x 180.
void BM_RenderFrame(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    StartRenderer(ENGINE_GAME_DIR, false, 320, 180);
    const int count = static_cast<int>(state.range(0));
    const SquareScene scene = MakeSquareScene(count);
    DeltaTime = 1.0f / 60.0f;
    TimeFrames(state, false, [] {});
    state.counters["renderers"] = count;
    StopRenderer();
}
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(1000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A map of the sample game at w x h: its prefab instantiated (without scripts), its lights built,
// and the game camera framing it as the map's camera rig does (4.5 units above and below the
// centre); then frame after frame the transform, camera and renderer updates, the camera refresh
// and RenderFrame. Each iteration, interleaved: the frame, its floor (FrameFloor), then both again
// timed pass by pass. Reports medians: the frame ("frame_ms", the iteration time), its floor and the
// frame over its floor ("frame_x"), and for each pass its time and its time over its floor.
void BM_MapFrame(benchmark::State& state, const char* map) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    StartRenderer(ENGINE_GAME_DIR, true, w, h);
    const Entity root = Instantiate(
        Corvath::AssetPointer<Prefab>(GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(map)), false);
    if (root == NoEntity) return state.SkipWithError("the map did not instantiate");
    StartSystems();
    GetSystem<LightManager>()->RebuildLights();
    const auto frame = [h] {
        GetSystem<TransformManager>()->Update();
        GetSystem<CameraSystem>()->Update();
        GetSystem<RenderManager>()->Update();
        FrameSampleMap(h);
        RenderFrame();
    };
    // The first frames compile the driver's shader variants, fill the caches and run the renderers'
    // one-shot refresh: they are drawn before the timing starts. The first two are 0.6 s of scaled
    // time apart (as the sample-map frame tests draw them), so the light recount and the probe bake
    // have run, as they have in play after its first half second: a map with a probe is timed in the
    // image-based mode it is played in.
    DeltaTime = 0.6f;
    for (int i = 0; i < WarmUpFrames; ++i) {
        if (i == 2) DeltaTime = 1.0f / 60.0f;
        frame();
    }
    FrameFloor floor;
    floor.Record(frame);
    std::vector<double> frames, floors;
    std::vector<FrameFloor::PassTimes> passes, passFloors;
    for (auto _ : state) {
        glFinish();
        auto start = Clock::now();
        frame();
        glFinish();
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        floor.DrawFloor();
        glFinish();
        floors.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        FrameFloor::TimePasses(frame, passes.emplace_back());
        floor.TimeFloor(passFloors.emplace_back());
        state.SetIterationTime(frames.back());
    }
    state.counters["frame_ms"] = Median(frames) * 1e3;
    state.counters["floor_ms"] = Median(floors) * 1e3;
    state.counters["frame_x"] = Median(frames) / std::max(Median(floors), 1e-9);
    if (!passes.empty()) {
        for (const std::string& pass : passes.front().order) {
            std::vector<double> ms, floorMs;
            for (std::size_t i = 0; i < passes.size(); ++i) {
                ms.push_back(passes[i].ms[pass]);
                floorMs.push_back(passFloors[i].ms[pass]);
            }
            state.counters[pass + "_ms"] = Median(ms);
            if (Median(floorMs) > 0.0 && pass != "FrameStart") state.counters[pass + "_x"] = Median(ms) / Median(floorMs);
        }
    }
    GetSystem<RenderManager>()->CountRenderers();
    state.counters["renderers"] = static_cast<double>(GetSystem<RenderManager>()->RendererCount());
    StopRenderer();
}
#define ENGINE_MAP_FRAME(name, file)                                                                \
    BENCHMARK_CAPTURE(BM_MapFrame, name, file)                                                      \
        ->Args({640, 360})                                                                          \
        ->Args({1280, 720})                                                                         \
        ->UseManualTime()                                                                           \
        ->Unit(benchmark::kMillisecond)                                                             \
        ->Iterations(5)
ENGINE_MAP_FRAME(MainMenu, "Maps/MainMenu.pfb");
ENGINE_MAP_FRAME(Intro, "Maps/Intro.pfb");
ENGINE_MAP_FRAME(Meadow, "Maps/Meadow.pfb");
ENGINE_MAP_FRAME(Caverns, "Maps/Caverns.pfb");
ENGINE_MAP_FRAME(End, "Maps/End.pfb");

// Reflection probes at 640 x 360 over 100 squares, with the game's assets (its convolution cube).
// A probe entity at (x, 0, 2) of extent 3.
void AddProbeEntity(float x) {
    const Entity e = CreateEntity();
    Component_Transform& t = EntityTransform(e);
    t.position = {x, 0.0f, 2.0f};
    t.scale = {3.0f, 3.0f, 3.0f};
    GetSystem<TransformManager>()->MarkDirty(t);
    AddComponent<Component_ReflectionProbe>(e);
}

// The bake of one probe: RebuildProbes with one probe entity and every step of its bake, the GPU's
// work included (glFinish). "longest_step_share": the median over iterations of the bake's longest
// step over the whole bake (what one frame takes of it).
void BM_ProbeBake(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    StartRenderer(ENGINE_GAME_DIR, true, 640, 360);
    const SquareScene scene = MakeSquareScene(100);
    AddProbeEntity(0.0f);
    ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
    glFinish();
    std::vector<double> shares;
    for (auto _ : state) {
        const auto start = Clock::now();
        probes.RebuildProbes();
        double longest = 0.0;
        for (auto stepStart = Clock::now(); probes.BakeStep(); stepStart = Clock::now()) {
            glFinish();
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - stepStart).count());
        }
        const double whole = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(whole);
        shares.push_back(longest / whole);
    }
    state.counters["longest_step_share"] = Median(shares);
    StopRenderer();
}
BENCHMARK(BM_ProbeBake)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Whole frames in the image-based lighting mode with N probes baked beforehand.
void BM_ProbeFrame(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    StartRenderer(ENGINE_GAME_DIR, true, 640, 360);
    const SquareScene scene = MakeSquareScene(100);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) AddProbeEntity(-4.0f + 8.0f * static_cast<float>(i) / std::max(1, count - 1));
    if (count > 0) {
        GetSystem<ReflectionSystem>()->RebuildProbes();
        GetSystem<ReflectionSystem>()->FinishBake();
    }
    Cameras.sceneView->projectionMode = ProjectionPerspective;
    DeltaTime = 1.0f / 60.0f;
    TimeFrames(state, true, [] {});
    state.counters["probes"] = count;
    StopRenderer();
}
BENCHMARK(BM_ProbeFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(Limits::ImageBasedProbes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
