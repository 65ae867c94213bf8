#include "render/RenderFrame.h"

#include "core/Clock.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/LightingPasses.h"
#include "render/PassBinding.h"
#include "render/PostChain.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/RenderTarget.h"
#include "render/ShadowPass.h"
#include "render/UIManager.h"
#include "scene/Component_Light.h"

namespace {

int Width() { return FramebufferSize.width; }
int Height() { return FramebufferSize.height; }

// Recounts seconds of scaled time between light recounts and probe re-bakes.
constexpr float RecountSeconds = 0.5f;

// Steps 2 to 4: lights of inactive entities culled; every 0.5 s the lights are tested against the
// view and counted by kind, and the lists rebuilt when a count changed; then the lights updated.
void UpkeepLights(LightManager& lights) {
    for (std::uint32_t i = 0; i < lights.lightCount; ++i) {
        Component_Light& light = lights.Light(i);
        if (!lights.IsActive(light.owner)) light.culled = true;
    }
    LightRecountTimer += DeltaTime;
    if (LightRecountTimer > RecountSeconds) {
        PointLightCount = 0;
        SpotLightCount = 0;
        for (std::uint32_t i = 0; i < lights.lightCount; ++i) {
            Component_Light& light = lights.Light(i);
            if (ActiveCamera) lights.TestVisibility(light, *ActiveCamera);
            if (light.lightType == LightTypePoint) ++PointLightCount;
            if (light.lightType == LightTypeSpot) ++SpotLightCount;
        }
        if (PointLightCount != LastPointLightCount || SpotLightCount != LastSpotLightCount) {
            LastPointLightCount = PointLightCount;
            LastSpotLightCount = SpotLightCount;
            lights.RebuildLights();
        }
        LightRecountTimer = 0.0f;
    }
    if (PointLightCount > 0 || SpotLightCount > 0) lights.UpdateLights();
}

// Step 5: probes re-baked once their number changed and 0.5 s of scaled time passed while they
// existed; the timer restarts only when no probe is left. The number compared is the number of
// probe entities the last rebuild went through, so a probe it had to skip is not re-baked every
// frame; a probe entity destroyed since counts as a change.
void UpkeepProbes(ReflectionSystem& probes) {
    probes.CountActiveProbes();
    if (probes.activeProbeCount > 0) ProbeRebakeTimer += DeltaTime;
    if (probes.ProbesChanged() && ProbeRebakeTimer > RecountSeconds) {
        probes.RebuildProbes();
        probes.CountActiveProbes();
    }
    if (probes.activeProbeCount == 0) ProbeRebakeTimer = 0.0f;
}

// The opening of steps 7 and 8: colour clears only (the single-colour targets have no depth).
void BindColourOnlyTarget(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, Width(), Height());
    glClear(GL_COLOR_BUFFER_BIT);
}

bool UIVisible() { return !(GameCamera && GameCamera->uiOff); }

// One UI layer: blending off, the target opened full size, then the layer's clear colour set.
void OpenUILayer(const RenderTarget& target, float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, Width(), Height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(r, g, b, a);
}

} // namespace

void BindRenderTarget(const RenderTarget& target, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BindScreen(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderHighlightStep() {
    BindColourOnlyTarget(HighlightTarget);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    RenderManager& renderer = *GetSystem<RenderManager>();
    renderer.highlightPassActive = true;
    renderer.HighlightPass();
}

void RenderPlanarReflectionStep() {
    BindColourOnlyTarget(PlanarReflectionTarget);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GetSystem<RenderManager>()->PlanarReflectionPass();
}

void RenderGeometryStep() {
    glBindFramebuffer(GL_FRAMEBUFFER, GBuffer.framebuffer);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, Width(), Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UseEngineShader(framebuffers_gbuffer);
    RenderManager& renderer = *GetSystem<RenderManager>();
    renderer.highlightPassActive = false;
    renderer.GeometryPass();
}

void DownsampleStep() {
    const Shader* shader = UseEngineShader(framebuffers_downsample);
    const GLuint sources[2] = {LightingTarget.textures[LightingSlots[2]], LightingTarget.textures[LightingSlots[0]]};
    for (int i = 0; i < 2; ++i) {
        if (shader) BindSampler(shader->Uniforms().lBlurThreshold, 1, sources[i]);
        BindRenderTarget(BloomTargets[i], Width() / 4, Height() / 4);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        if (shader) DrawScreenQuadPass("Downsample");
    }
}

void UILayersStep() {
    UIManager& ui = *GetSystem<UIManager>();
    if (UIVisible()) {
        OpenUILayer(UILayerTargets[0], 0.5f, 0.5f, 1.0f, 1.0f);
        NotePass("UILayer1");
        ui.DrawLayer1();
    }
    if (UIVisible()) {
        OpenUILayer(UILayerTargets[1], 0.0f, 0.0f, 0.0f, 0.0f);
        NotePass("UILayer2");
        ui.DrawLayer2();
    }
}

void UIBlurStep() {
    BindRenderTarget(UIBlurTarget, Width(), Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (const Shader* shader = UseEngineShader(framebuffers_UIBlur)) {
        BindSampler(shader->Uniforms().screenTexture, 1, PostTarget.colourTexture);
        BindSampler(shader->Uniforms().OverlayTexture, 2, UILayerTargets[0].colourTexture);
        DrawScreenQuadPass("UIBlur");
    }
    GetSystem<UIManager>()->DrawWidgets();
}

void RenderFrame() {
    RenderManager& renderer = *GetSystem<RenderManager>();
    LightManager& lights = *GetSystem<LightManager>();
    ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
    renderer.CountRenderers();
    lights.CountLights();
    probes.CountProbes();
    UpkeepLights(lights);
    UpkeepProbes(probes);
    ShadowPass();
    RenderHighlightStep();
    RenderPlanarReflectionStep();
    RenderGeometryStep();
    LightingPass();
    VolumetricPass();
    DownsampleStep();
    HeavyBlurPass();
    LightBlurPass();
    CompositePass();
    UILayersStep();
    PostEffectsPass();
    UIBlurStep();
    PanelFinalPass();
    PanelsPass();
    ScreenPass();
}
