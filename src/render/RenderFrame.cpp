#include "render/RenderFrame.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "core/Limits.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/EngineShaders.h"
#include "render/FrameFacts.h"
#include "render/FramePasses.h"
#include "render/LightManager.h"
#include "render/LightingPasses.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/ShadowPass.h"
#include "render/UIManager.h"

namespace {

// Every build a row that can run on the map may need while it is played (its lights, probes and
// ramp as they are, everything play changes in every state): the facts that choose them.
std::vector<FrameFacts> FactsToWarm(const ReflectionSystem& probes) {
    FrameFacts now = CurrentFrameFacts();
    // The probes the map holds are baked a moment after it loads.
    now.probes = std::max(now.probes, static_cast<int>(std::min<std::uint64_t>(probes.activeProbeCount,
                                                                                Limits::ImageBasedProbes)));
    // The lighting rows draw parts of the view with fewer lights, or without the probes.
    return WithLightingPieces(FactsInPlay(now));
}

// Whether the row's builds are warmed for the map: it can run while the map is played.
bool WarmedRow(const FramePass& pass) { return pass.mayRun == nullptr || pass.mayRun(); }

// Makes at most `limit` of those builds not made yet and draws each once out of sight, so that no
// frame waits for a shader to be built or for the driver's first draw with it; the number made.
// Once none is left the renderer's warm-up is done.
int WarmRows(RenderManager& renderer, const ReflectionSystem& probes, int limit) {
    const std::vector<FramePass>& table = FramePassTable();
    renderer.passLocations.resize(table.size());
    const std::vector<FrameFacts> facts = FactsToWarm(probes);
    int made = 0;
    for (std::size_t i = 0; i < table.size() && made < limit; ++i)
        if (WarmedRow(table[i])) made += WarmPass(table[i], renderer.passLocations[i], facts, limit - made);
    if (made < limit) renderer.warmPassBuilds = false;
    return made;
}

// Every row of the table that runs this frame and, when `name` is given, has that name. The frame's
// facts are read once; what a row draws that decides a later row's build is read again before each.
// Before a row runs, at most `warmLimit` (in all) of the builds the map can need of it are made and
// drawn once out of sight (WarmPass), with the GL state the frame leaves for the row (the driver's
// program for a draw depends on it); the number made.
int RunRows(RenderManager& renderer, const char* name, int warmLimit = 0) {
    const std::vector<FramePass>& table = FramePassTable();
    renderer.passLocations.resize(table.size());
    FrameFacts facts = CurrentFrameFacts();
    const UIManager* ui = GetSystem<UIManager>();
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    const std::vector<FrameFacts> warmFacts = warmLimit > 0 && probes != nullptr ? FactsToWarm(*probes) : std::vector<FrameFacts>();
    int made = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FramePass& pass = table[i];
        if ((name != nullptr && std::string(pass.name) != name) || !PassRuns(pass)) continue;
        if (made < warmLimit && WarmedRow(pass)) made += WarmPass(pass, renderer.passLocations[i], warmFacts, warmLimit - made);
        ReadDrawnFacts(facts, &renderer, ui);
        renderer.passLocations[i].madeOnly = !renderer.framesMakeBuilds;
        RunPass(pass, renderer.passLocations[i], facts);
    }
    return made;
}

// The shadow maps as the frames of the map draw them: the main light's, and the cube map of every
// shadow-casting point and spot light in view (where the frames take turns).
void DrawEveryShadow(RenderManager& renderer, LightManager& lights) {
    ShadowPass(renderer.shadowPass);
    for (const auto& light : lights.pointLights)
        if (light->castsShadow && !light->culled) RenderOmniShadow(*light);
    for (const auto& light : lights.spotLights)
        if (light->castsShadow && !light->culled) RenderOmniShadow(*light);
}

} // namespace

void RenderFrame() { RenderFrameWarming(0); }

int RenderFrameWarming(int limit) {
    RenderManager& renderer = *GetSystem<RenderManager>();
    LightManager& lights = *GetSystem<LightManager>();
    ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
    renderer.CountRenderers();
    lights.CountLights();
    probes.CountProbes();
    lights.Upkeep(Cameras.active.get());
    probes.Upkeep();
    if (renderer.warmPassBuilds && limit == 0) WarmRows(renderer, probes, std::numeric_limits<int>::max());
    // Every frame starts from the blending a frame ends with (its last rows draw without), whatever
    // drew before it (the loading screen, a map's preparation): the rows that leave blending as they
    // find it draw alike in every frame, and with the driver's programs their warm-up made.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    return RunRows(renderer, nullptr, limit);
}

void PrepareFramesForMap() {
    PrepareMapScene();
    if (glfwGetCurrentContext() != nullptr) MakeMapBuilds(std::numeric_limits<int>::max());
}

void PrepareMapScene() {
    RenderManager* renderer = GetSystem<RenderManager>();
    LightManager* lights = GetSystem<LightManager>();
    ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    if (renderer == nullptr || lights == nullptr || probes == nullptr) return;
    renderer->RearmRefresh();
    // Without a GL context (maps loaded by tools and tests), a frame drawn later warms its builds.
    if (glfwGetCurrentContext() == nullptr) return;
    // The view the map's scripts set up, the renderers and the lights culled against it, the
    // lights' values. (A light component keeps the culled flag its slot of the component array
    // last had until it is tested: a light of the map before, out of view, would leave the new
    // map's light in its slot unlit until the recount.)
    lights->CountLights();
    if (Camera* camera = Cameras.active.get()) {
        camera->UpdateForFrame();
        renderer->RefreshAllRenderers(*camera);
        for (std::uint32_t i = 0; i < lights->lightCount; ++i) lights->TestVisibility(lights->Light(i), *camera);
    } else {
        renderer->CountRenderers();
    }
    lights->UpdateLights();
    // The map's probes rebuilt now, their bake begun with its lights and shadows in place (the
    // frames after take it a step each) rather than by a frame of play half a second in; a map
    // without probes drops those of the map before.
    probes->CountActiveProbes();
    if (probes->ProbesChanged()) {
        if (probes->activeProbeCount > 0) DrawEveryShadow(*renderer, *lights);
        probes->RebuildProbes();
        probes->CountActiveProbes();
    }
}

std::size_t UnmadeMapBuilds() {
    RenderManager* renderer = GetSystem<RenderManager>();
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    if (renderer == nullptr || probes == nullptr) return 0;
    const std::vector<FramePass>& table = FramePassTable();
    renderer->passLocations.resize(table.size());
    const std::vector<FrameFacts> facts = FactsToWarm(*probes);
    std::size_t unmade = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FramePass& pass = table[i];
        if (!WarmedRow(pass) || pass.target == FrameTarget::ShadowMaps || pass.shader == NoShader ||
            EngineShaders.Usable(pass.shader) == nullptr)
            continue;
        std::set<int> builds;
        for (const FrameFacts& f : facts) {
            const int index = PassBuildIndex(pass, f);
            if (!RowBuildMade(pass, renderer->passLocations[i], index)) builds.insert(index);
        }
        unmade += builds.size();
    }
    return unmade;
}

int MakeMapBuilds(int limit) {
    RenderManager* renderer = GetSystem<RenderManager>();
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    return renderer != nullptr && probes != nullptr ? WarmRows(*renderer, *probes, limit) : 0;
}

void RunFramePasses(const std::string& name) { RunRows(*GetSystem<RenderManager>(), name.c_str()); }
