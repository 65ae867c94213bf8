#include "engine/MapFramePreparation.h"

#include <algorithm>
#include <chrono>

#include "core/GameState.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ReflectionSystem.h"
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "scene/Maps.h"
#include "scene/PrefabInstantiation.h"

namespace {
using Clock = std::chrono::steady_clock;
// The most builds one step's frame makes.
constexpr int MaxWarmLimit = 64;
// The largest share of the work a step answers before the work is done.
constexpr float AlmostDone = 0.99f;

// The game camera as the maps' frames are prepared: looking down -z at the x-y plane (as the maps'
// scripts turn it) from far enough, and wide enough (its orthographic zoom) that nothing of a map
// is culled, so every renderer and light draws once.
void WidenGameCamera() {
    Camera* camera = Cameras.game.get();
    if (camera == nullptr) return;
    camera->position = {0.0f, 0.0f, 42.0f};
    camera->yaw = -90.0f;
    camera->pitch = 0.0f;
    camera->zoom = 10000.0f;
    camera->projectionMode = ProjectionOrthographic;
    camera->UpdateForFrame();
}
} // namespace

void MapFramePreparation::Begin() {
    maps_.clear();
    next_ = 0;
    if (Cameras.game) camera_ = *Cameras.game;
    stage_ = Stage::Scene;
    // From here on no frame waits for a build: what the maps need is made here, and what no map
    // was seen to need is drawn with the general builds.
    if (RenderManager* renderer = GetSystem<RenderManager>()) renderer->framesMakeBuilds = false;
    // What the driver built last is what it keeps: the maps play reaches first are prepared last.
    for (auto it = AllMaps.rbegin(); it != AllMaps.rend(); ++it)
        if (it->prefab.IsBound()) maps_.push_back(it->prefab);
    if (MenuMap.prefab.IsBound()) maps_.push_back(MenuMap.prefab);
}

float MapFramePreparation::Step(double seconds) {
    if (Done()) return 1.0f;
    // Drawn as play draws: the rows that run and the images they read are play's.
    const std::int32_t mode = EngineMode;
    EngineMode = EngineModes::Running;
    switch (stage_) {
    case Stage::Scene:
        // The map as its load makes it, its scripts not started; seen whole through the game camera.
        DestroyAllEntities();
        Cameras.active = Cameras.game;
        WidenGameCamera();
        Instantiate(maps_[next_], false);
        if (LightManager* lights = GetSystem<LightManager>()) lights->RebuildLights();
        PrepareMapScene();
        // Its probes baked whole here, under the loading screen: the frames below draw the lighting
        // with them, as the map's frames will once they are baked.
        if (ReflectionSystem* probes = GetSystem<ReflectionSystem>()) probes->FinishBake();
        buildsToMake_ = UnmadeMapBuilds();
        buildsMade_ = 0;
        warmLimit_ = 1;
        stage_ = Stage::Builds;
        break;
    case Stage::Builds: {
        // Frames of the map, each making builds right before their rows (with the GL state the
        // frames leave for them), as many as about `seconds` allow.
        const Clock::time_point start = Clock::now();
        const int made = RenderFrameWarming(warmLimit_);
        buildsMade_ += static_cast<std::size_t>(made);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (made == 0)
            stage_ = Stage::Rest;
        else if (took < seconds)
            warmLimit_ = std::min(warmLimit_ * 2, MaxWarmLimit);
        else if (took > seconds * 2.0)
            warmLimit_ = std::max(warmLimit_ / 2, 1);
        break;
    }
    case Stage::Rest: {
        // The builds of rows these frames did not run (their conditions did not hold), out of a frame.
        const Clock::time_point start = Clock::now();
        do {
            if (MakeMapBuilds(1) == 0) {
                stage_ = Stage::Frame;
                break;
            }
            ++buildsMade_;
        } while (std::chrono::duration<double>(Clock::now() - start).count() < seconds);
        break;
    }
    case Stage::Frame:
        // What the pass table does not draw ahead (the renderers' draws with their materials, the
        // shadows, the UI) meets the driver here once.
        RenderFrame();
        DestroyAllEntities();
        if (++next_ == maps_.size() && Cameras.game) *Cameras.game = camera_;
        stage_ = Stage::Scene;
        break;
    }
    EngineMode = mode;
    const float inMap = stage_ == Stage::Scene ? 0.0f
                        : buildsToMake_ == 0   ? 1.0f
                                               : static_cast<float>(std::min(buildsMade_, buildsToMake_)) /
                                                     static_cast<float>(buildsToMake_);
    // Short of 1 until the last map's entities are gone.
    const float share = (static_cast<float>(next_) + inMap) / static_cast<float>(maps_.size());
    return Done() ? 1.0f : std::min(share, AlmostDone);
}

