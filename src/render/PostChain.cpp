#include "render/PostChain.h"

#include <utility>

#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/PassBinding.h"
#include "render/Panels.h"
#include "render/PostProcessing.h"
#include "render/RebindByName.h"
#include "render/RenderFrame.h"
#include "render/UIManager.h"

PostEffectTextureSet PostEffectTextures;

void LoadPostEffectTextures(const std::function<Corvath::AssetUUID(const std::string&)>& findEngineTexture) {
    const std::pair<Corvath::AssetPointer<Texture>*, const char*> slots[] = {
        {&PostEffectTextures.vignette, "Textures/vignette.png"},
        {&PostEffectTextures.rampTextureFaded, "Textures/ramp_texture_faded.png"},
        {&PostEffectTextures.lensDirt, "Textures/LensDirt.png"},
        {&PostEffectTextures.droplet, "Textures/droplet.png"},
    };
    for (const auto& [handle, path] : slots)
        if (!handle->IsBound()) RebindByName(*handle, findEngineTexture, path);
}

GLuint TextureName(const Corvath::AssetPointer<Texture>& handle) {
    const Texture* texture = handle.GetAsset();
    return texture != nullptr ? texture->textureId : 0;
}

namespace {

int Width() { return FramebufferSize.width; }
int Height() { return FramebufferSize.height; }

// The common opening of the chain's passes: the target bound full size, clear colour (0, 0, 0, 1)
// for the next clear, and the pass's program current.
const Shader* OpenPass(const RenderTarget& target, const ShaderHandle& handle) {
    BindRenderTarget(target, Width(), Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return UseEngineShader(handle);
}

void NoBlending() {
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

} // namespace

void HeavyBlurPass() {
    struct Step {
        const RenderTarget& target;
        int horizontal;
        GLuint unit0, unit1;
        float sourceRegion;  // the bloom images, and the blur's passes along x, fill a quarter of their textures
    };
    const RenderTarget& a = HeavyBlurTargets[0];
    const RenderTarget& b = HeavyBlurTargets[1];
    const Step steps[3] = {
        {a, 2, BloomTargets[0].textures[BloomSlot], BloomTargets[1].textures[BloomSlot], BloomRegion},
        {b, 2, a.textures[ColourArraySlots[0]], a.textures[ColourArraySlots[1]], BloomRegion},
        {a, 5, b.textures[ColourArraySlots[0]], b.textures[ColourArraySlots[1]], BloomRegion},
    };
    for (const Step& step : steps) {
        const Shader* shader = OpenPass(step.target, framebuffers_blur_heavy);
        if (!shader) continue;
        const UniformLocations& u = shader->Uniforms();
        glUniform1i(u.horizontal, step.horizontal);
        glUniform1f(FindUniform(*shader, "sourceRegion"), step.sourceRegion);
        BindSampler(u.downsampleThrehold[0], 0, step.unit0);
        BindSampler(u.downsampleThrehold[1], 1, step.unit1);
        DrawScreenQuadPass("HeavyBlurPass");
    }
}

void LightBlurPass() {
    struct Step {
        const RenderTarget& target;
        int horizontal;
        GLuint units[4];
        float volumetricRegion;  // the volumetric image fills a quarter of its texture
    };
    const RenderTarget& a = LightBlurTargets[0];
    const RenderTarget& b = LightBlurTargets[1];
    auto out = [](const RenderTarget& t, int n) -> GLuint { return t.textures[LightingSlots[n]]; };
    const Step steps[3] = {
        {a, 2, {out(LightingTarget, 0), HighlightTarget.colourTexture, out(LightingTarget, 2), VolumetricTarget.colourTexture},
         VolumetricRegion},
        {b, 2, {out(a, 0), out(a, 1), out(a, 2), out(a, 3)}, 1.0f},
        {a, 5, {out(b, 0), out(b, 1), out(b, 2), out(b, 3)}, 1.0f},
    };
    for (const Step& step : steps) {
        const Shader* shader = OpenPass(step.target, framebuffers_blur_light);
        if (!shader) continue;
        const UniformLocations& u = shader->Uniforms();
        glUniform1i(u.horizontal, step.horizontal);
        glUniform1f(FindUniform(*shader, "volumetricRegion"), step.volumetricRegion);
        const std::int32_t samplers[4] = {u.lAlbedoBlur, u.lHighlightColourBlur, u.lBlurThresholdBlur, u.volumetricBlur};
        for (int i = 0; i < 4; ++i) BindSampler(samplers[i], 1 + i, step.units[i]);
        DrawScreenQuadPass("LightBlurPass");
    }
}

void CompositePass() {
    glBindFramebuffer(GL_FRAMEBUFFER, CompositeTarget.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, Width(), Height());
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UseEngineShader(framebuffers_compositepass);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    const RenderTarget& lightBlur = LightBlurTargets[0];
    const RenderTarget& heavyBlur = HeavyBlurTargets[0];
    BindSampler(u.lAlbedo, 1, LightingTarget.textures[LightingSlots[0]]);
    BindSampler(u.lBlurThreshold, 2, LightingTarget.textures[LightingSlots[2]]);
    BindSampler(u.lAlbedoBlur, 4, lightBlur.textures[LightingSlots[0]]);
    BindSampler(u.lBlurThresholdBlur, 5, lightBlur.textures[LightingSlots[2]]);
    BindSampler(u.lHighlightColourBlur, 6, lightBlur.textures[LightingSlots[1]]);
    BindSampler(u.downsampleThrehold[0], 7, heavyBlur.textures[ColourArraySlots[0]]);
    BindSampler(u.downsampleThrehold[1], 8, heavyBlur.textures[ColourArraySlots[1]]);
    BindSampler(u.volumetricBuffer, 11, lightBlur.textures[LightingSlots[3]]);
    BindSampler(u.highlightTexture, 12, HighlightTarget.colourTexture);
    BindSampler(u.OverlayTexture, 13, TextureName(PostEffectTextures.vignette));
    DrawScreenQuadPass("CompositePass");
}

void PostEffectsPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, PostTarget.framebuffer);
    NoBlending();
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, Width(), Height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UseEngineShader(framebuffers_postEffects);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    const RenderTarget& heavyBlur = HeavyBlurTargets[0];
    const RenderTarget& lightBlur = LightBlurTargets[0];
    BindTextureUnit(1, CompositeTarget.colourTexture);
    BindTextureUnit(2, TextureName(PostEffectTextures.droplet));
    BindTextureUnit(3, TextureName(PostEffectTextures.rampTextureFaded));
    BindTextureUnit(5, lightBlur.textures[LightingSlots[3]]);
    BindTextureUnit(6, UILayerTargets[0].colourTexture);
    BindTextureUnit(7, UILayerTargets[1].colourTexture);
    const bool uiOff = GameCamera && GameCamera->uiOff;
    BindTextureUnit(4, uiOff ? 0 : heavyBlur.textures[ColourArraySlots[1]]);
    BindTextureUnit(7, uiOff ? 0 : UILayerTargets[1].colourTexture);
    BindTextureUnit(8, uiOff ? 0 : SecondGBuffer.textures[GBufferSlots[2]]);
    BindTextureUnit(9, GBuffer.textures[GBufferSlots[0]]);
    BindTextureUnit(10, heavyBlur.textures[ColourArraySlots[0]]);
    BindTextureUnit(11, TextureName(PostEffectTextures.lensDirt));
    BindTextureUnit(12, TextureName(PostEffectTextures.vignette));
    BindTextureUnit(13, heavyBlur.textures[ColourArraySlots[1]]);
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    const std::pair<std::int32_t, int> samplers[] = {
        {u.screenTexture, 1},      {u.LensDirtTexture, 2},         {u.LutTexture, 3},
        {u.RadialMaskTexture, 4},  {u.volumetricBuffer, 5},        {u.OverlayTexture, 6},
        {u.GlitchTexture, 7},      {u.theTexture, 8},              {u.theTextureNormal, 9},
        {u.theTextureNormaldetail, 10}, {u.theTextureSpecular, 11}, {u.theTextureAO, 12},
        {u.lAlbedoBlur, 13},
    };
    for (const auto& [location, unit] : samplers) glUniform1i(location, unit);
    SetUniformFloatChecked(u.effect_x, LensGlare);
    DrawScreenQuadPass("PostEffectsPass");
}

void PanelFinalPass() {
    const int p = (CurrentPanel == 1 || CurrentPanel == 2) ? CurrentPanel : 0;
    if (GameCamera) {
        GameCamera->viewportMin = PanelRects.min[p];
        GameCamera->viewportMax = PanelRects.max[p];
    }
    NoBlending();
    const Shader* shader = OpenPass(PanelTargets[p], framebuffers_finalpass);
    if (shader) {
        BindSampler(shader->Uniforms().screenTexture, 1, UIBlurTarget.colourTexture);
        glUniform1f(FindUniform(*shader, "multiply"), 1.0f);
        DrawScreenQuadPass("PanelFinalPass");
    }
    if (gSystemManager) GetSystem<UIManager>()->DrawWidgets();
}

void PanelsPass() {
    NoBlending();
    const Shader* shader = OpenPass(PanelsTarget, framebuffers_panels);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    BindSampler(u.panelTexture1, 1, PanelTargets[0].colourTexture);
    BindSampler(u.panelTexture2, 2, PanelTargets[1].colourTexture);
    BindSampler(u.panelTexture3, 3, PanelTargets[2].colourTexture);
    for (int i = 0; i < PanelCount; ++i) {
        glUniform1f(u.minX[i], PanelRects.min[i].x);
        glUniform1f(u.minY[i], PanelRects.min[i].y);
        glUniform1f(u.maxX[i], PanelRects.max[i].x);
        glUniform1f(u.maxY[i], PanelRects.max[i].y);
    }
    DrawScreenQuadPass("PanelsPass");
}

void ScreenPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    NoBlending();
    BindScreen(Width(), Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UseEngineShader(framebuffers_finalpass);
    if (!shader) return;
    const bool startUpOrQuitting = EngineMode == EngineModes::StartUpOrQuitting;
    BindTextureUnit(1, startUpOrQuitting ? HeavyBlurTargets[0].textures[ColourArraySlots[1]] : PanelsTarget.colourTexture);
    glUniform1f(FindUniform(*shader, "multiply"), startUpOrQuitting ? 4.0f : 1.0f);
    glUniform1i(shader->Uniforms().screenTexture, 1);
    DrawScreenQuadPass("ScreenPass");
}
