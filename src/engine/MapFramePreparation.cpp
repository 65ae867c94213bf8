#include "engine/MapFramePreparation.h"

#include <algorithm>
#include <chrono>

#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "scene/Maps.h"
#include "scene/PrefabInstantiation.h"

void MapFramePreparation::Begin() {
    maps_.clear();
    next_ = 0;
    stage_ = Stage::Scene;
    // From here on no frame waits for a build: what the maps need is made here, and what no map
    // was seen to need is drawn with the general builds.
    if (RenderManager* renderer = GetSystem<RenderManager>()) renderer->framesMakeBuilds = false;
    if (MenuMap.prefab.IsBound()) maps_.push_back(MenuMap.prefab);
    for (const MapEntry& map : AllMaps)
        if (map.prefab.IsBound()) maps_.push_back(map.prefab);
}

float MapFramePreparation::Step(double seconds) {
    if (Done()) return 1.0f;
    switch (stage_) {
    case Stage::Scene:
        // The map as its load makes it, its scripts not started; seen through the game camera.
        DestroyAllEntities();
        Cameras.active = Cameras.game;
        Instantiate(maps_[next_], false);
        if (LightManager* lights = GetSystem<LightManager>()) lights->RebuildLights();
        PrepareMapScene();
        buildsToMake_ = UnmadeMapBuilds();
        buildsMade_ = 0;
        stage_ = Stage::Builds;
        break;
    case Stage::Builds: {
        using Clock = std::chrono::steady_clock;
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
        ++next_;
        stage_ = Stage::Scene;
        break;
    }
    const float inMap = stage_ == Stage::Scene ? 0.0f
                        : buildsToMake_ == 0   ? 1.0f
                                               : static_cast<float>(std::min(buildsMade_, buildsToMake_)) /
                                                     static_cast<float>(buildsToMake_);
    return (static_cast<float>(next_) + inMap) / static_cast<float>(maps_.size());
}
