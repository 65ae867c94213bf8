#include "render/RenderFrame.h"

#include <algorithm>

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

namespace {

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
    lights.Upkeep(Cameras.active.get());
    probes.Upkeep();
    RunRows(renderer, nullptr);
    if (renderer.warmPassBuilds) WarmRows(renderer, probes);
}

void RunFramePasses(const std::string& name) { RunRows(*GetSystem<RenderManager>(), name.c_str()); }
