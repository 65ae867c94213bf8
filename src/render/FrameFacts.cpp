/*
 * Gathers what the frame's passes need to know to choose their shader builds, from the lights,
 * probes, renderer and UI. One function takes the current snapshot and has another fill in what
 * was drawn; the last expands a snapshot into the variants its switches and panels can give.
 */
#include "render/FrameFacts.h"

#include <algorithm>

#include "core/Limits.h"

#include "core/GameState.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/FrameTargets.h"
#include "render/LightManager.h"
#include "render/PostEffectTextures.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/UIManager.h"

bool UIShown() { return !(Cameras.game && Cameras.game->uiOff); }

FrameFacts CurrentFrameFacts() {
    FrameFacts facts;
    if (const LightManager* lights = GetSystem<LightManager>()) {
        // Capped at the shader's limit, so lights beyond it are not counted.
        facts.pointLights = static_cast<int>(std::min<std::size_t>(lights->pointLights.size(), Limits::ShaderPointLights));
        facts.spotLights = static_cast<int>(std::min<std::size_t>(lights->spotLights.size(), Limits::ShaderSpotLights));
        facts.lightScatters = lights->AnyLightScatters();
    }
    if (ReflectionSystem* probes = GetSystem<ReflectionSystem>())
        facts.probes = static_cast<int>(probes->ImageBasedProbeCount());
    facts.rampGrades = RampChangesColours();
    const RenderManager* renderer = GetSystem<RenderManager>();
    facts.lensGlare = renderer != nullptr && renderer->post.lensGlare != 0.0f;
    UIManager* ui = GetSystem<UIManager>();
    facts.wholeImageBlurRead =
        EngineMode == EngineModes::StartUpOrQuitting || (UIShown() && ui != nullptr && ui->HasMaskWidgets());
    // Sets only the drawn flags and panel bits, so calling it again on the same facts leaves the
    // counts and wholeImageBlurRead alone.
    ReadDrawnFacts(facts, renderer, ui);
    return facts;
}

void ReadDrawnFacts(FrameFacts& facts, const RenderManager* renderer, const UIManager* ui) {
    facts.highlight = renderer != nullptr && renderer->highlightDrawn;
    facts.planarReflection = renderer != nullptr && renderer->planarReflectionDrawn;
    // The mask flag also needs the UI shown; the normal-map flag below does not.
    facts.maskWidgets = ui != nullptr && ui->maskWidgetsDrawn && UIShown();
    facts.normalWidgets = ui != nullptr && ui->normalWidgetsDrawn;
    facts.panelsDrawn = FrameTargets.panelsDrawn;
}

std::vector<FrameFacts> FactsInPlay(const FrameFacts& now) {
    constexpr int Switches = 6;  // highlight, planar reflection, lens glare, mask and normal widgets, blur read
    constexpr unsigned AllPanels = 7;
    std::vector<FrameFacts> all;
    for (unsigned on = 0; on < (1u << Switches); ++on) {
        for (unsigned panels = 0; panels <= AllPanels; ++panels) {
            // Panels already drawn stay drawn in each variant. With only bit 0 set, the masks 1,
            // 3, 5 and 7 remain, giving 64 x 4 = 256 entries; with none set, 512.
            if ((panels & now.panelsDrawn) != now.panelsDrawn) continue;
            // Light and probe counts, scattering and grading keep their present values.
            FrameFacts facts = now;
            facts.highlight = (on & 1u) != 0;
            facts.planarReflection = (on & 2u) != 0;
            facts.lensGlare = (on & 4u) != 0;
            facts.maskWidgets = (on & 8u) != 0;
            facts.normalWidgets = (on & 16u) != 0;
            facts.wholeImageBlurRead = (on & 32u) != 0;
            facts.panelsDrawn = static_cast<std::uint8_t>(panels);
            all.push_back(facts);
        }
    }
    return all;
}
