#include "render/RenderFrame.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/Limits.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/FrameFacts.h"
#include "render/FramePasses.h"
#include "render/LightManager.h"
#include "render/LightingPasses.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/UIManager.h"
#include "scene/Component_Light.h"

namespace {

// Recounts seconds of scaled time between light recounts and probe re-bakes.
constexpr float RecountSeconds = 0.5f;

// Steps 2 to 4: lights of inactive entities culled; every 0.5 s the lights are tested against the
// view and counted by kind, and the lists rebuilt when a count changed; then the lights updated.
void UpkeepLights(RenderManager& renderer, LightManager& lights) {
    for (std::uint32_t i = 0; i < lights.lightCount; ++i) {
        Component_Light& light = lights.Light(i);
        if (!lights.IsActive(light.owner)) light.culled = true;
    }
    renderer.lightRecountTimer += DeltaTime;
    if (renderer.lightRecountTimer > RecountSeconds) {
        renderer.pointLightCount = 0;
        renderer.spotLightCount = 0;
        for (std::uint32_t i = 0; i < lights.lightCount; ++i) {
            Component_Light& light = lights.Light(i);
            if (ActiveCamera) lights.TestVisibility(light, *ActiveCamera);
            if (light.lightType == LightTypePoint) ++renderer.pointLightCount;
            if (light.lightType == LightTypeSpot) ++renderer.spotLightCount;
        }
        if (renderer.pointLightCount != renderer.lastPointLightCount ||
            renderer.spotLightCount != renderer.lastSpotLightCount) {
            renderer.lastPointLightCount = renderer.pointLightCount;
            renderer.lastSpotLightCount = renderer.spotLightCount;
            lights.RebuildLights();
        }
        renderer.lightRecountTimer = 0.0f;
    }
    if (renderer.pointLightCount > 0 || renderer.spotLightCount > 0) lights.UpdateLights();
}

// Step 5: probes re-baked once their number changed and 0.5 s of scaled time passed while they
// existed; the timer restarts only when no probe is left. The number compared is the number of
// probe entities the last rebuild went through, so a probe it had to skip is not re-baked every
// frame; a probe entity destroyed since counts as a change.
void UpkeepProbes(RenderManager& renderer, ReflectionSystem& probes) {
    probes.CountActiveProbes();
    if (probes.activeProbeCount > 0) renderer.probeRebakeTimer += DeltaTime;
    if (probes.ProbesChanged() && renderer.probeRebakeTimer > RecountSeconds) {
        probes.RebuildProbes();
        probes.CountActiveProbes();
    }
    if (probes.activeProbeCount == 0) renderer.probeRebakeTimer = 0.0f;
}

// Every row of the table that runs this frame and, when `name` is given, has that name. The frame's
// facts are read once; what a row draws that decides a later row's build is read again before each.
void RunRows(RenderManager& renderer, const char* name) {
    const std::vector<FramePass>& table = FramePassTable();
    renderer.passLocations.resize(table.size());
    FrameFacts facts = CurrentFrameFacts();
    const UIManager* ui = GetSystem<UIManager>();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FramePass& pass = table[i];
        if ((name != nullptr && std::string(pass.name) != name) || !PassRuns(pass)) continue;
        ReadDrawnFacts(facts, &renderer, ui);
        RunPass(pass, renderer.passLocations[i], facts);
    }
}

// After the first frame of a map: every build a row that can run on the map may need while it is
// played (its lights, probes and ramp as they are, everything play changes in every state), so that
// no later frame waits for a shader to be built.
void WarmRows(RenderManager& renderer, const ReflectionSystem& probes) {
    renderer.warmPassBuilds = false;
    const std::vector<FramePass>& table = FramePassTable();
    FrameFacts now = CurrentFrameFacts();
    // The probes the map holds are baked a moment after it loads.
    now.probes = std::max(now.probes, static_cast<int>(std::min<std::uint64_t>(probes.activeProbeCount,
                                                                                Limits::ImageBasedProbes)));
    // The lighting rows draw parts of the view with fewer lights, or without the probes.
    const std::vector<FrameFacts> facts = WithLightingPieces(FactsInPlay(now));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FramePass& pass = table[i];
        if (pass.mayRun == nullptr || pass.mayRun()) WarmPass(pass, renderer.passLocations[i], facts);
    }
}

} // namespace

void RenderFrame() {
    RenderManager& renderer = *GetSystem<RenderManager>();
    LightManager& lights = *GetSystem<LightManager>();
    ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
    renderer.CountRenderers();
    lights.CountLights();
    probes.CountProbes();
    UpkeepLights(renderer, lights);
    UpkeepProbes(renderer, probes);
    RunRows(renderer, nullptr);
    if (renderer.warmPassBuilds) WarmRows(renderer, probes);
}

void RunFramePasses(const std::string& name) { RunRows(*GetSystem<RenderManager>(), name.c_str()); }
