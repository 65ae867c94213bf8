#include "render/PostChain.h"

#include <utility>

#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/FrameTargets.h"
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
const Shader* OpenPass(const RenderTarget& target, EngineShader id) {
    BindRenderTarget(target, Width(), Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return UseEngineShader(id);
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
        float sourceRegion;  // the bloom images fill a quarter of their textures
    };
    const RenderTarget& a = FrameTargets[FrameTarget::HeavyBlurA];
    const RenderTarget& b = FrameTargets[FrameTarget::HeavyBlurB];
    const Step steps[3] = {
        {a, 2, FrameTargets.Texture(FrameTarget::Bloom0), FrameTargets.Texture(FrameTarget::Bloom1), BloomRegion},
        {b, 2, a.textures[ColourArraySlots[0]], a.textures[ColourArraySlots[1]], 1.0f},
        {a, 5, b.textures[ColourArraySlots[0]], b.textures[ColourArraySlots[1]], 1.0f},
    };
    for (const Step& step : steps) {
        const Shader* shader = OpenPass(step.target, EngineShader::framebuffers_blur_heavy);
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
    const RenderTarget& a = FrameTargets[FrameTarget::LightBlurA];
    const RenderTarget& b = FrameTargets[FrameTarget::LightBlurB];
    auto out = [](const RenderTarget& t, int n) -> GLuint { return t.textures[LightingSlots[n]]; };
    const Step steps[3] = {
        {a, 2, {out(FrameTargets[FrameTarget::Lighting], 0), FrameTargets.Texture(FrameTarget::Highlight), out(FrameTargets[FrameTarget::Lighting], 2), FrameTargets.Texture(FrameTarget::Volumetric)},
         VolumetricRegion},
        {b, 2, {out(a, 0), out(a, 1), out(a, 2), out(a, 3)}, 1.0f},
        {a, 5, {out(b, 0), out(b, 1), out(b, 2), out(b, 3)}, 1.0f},
    };
    for (const Step& step : steps) {
        const Shader* shader = OpenPass(step.target, EngineShader::framebuffers_blur_light);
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
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTargets[FrameTarget::Composite].framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, Width(), Height());
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UseEngineShader(EngineShader::framebuffers_compositepass);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    const RenderTarget& lightBlur = FrameTargets[FrameTarget::LightBlurA];
    const RenderTarget& heavyBlur = FrameTargets[FrameTarget::HeavyBlurA];
    BindSampler(u.lAlbedo, 1, FrameTargets.Texture(FrameTarget::Lighting, 0));
    BindSampler(u.lBlurThreshold, 2, FrameTargets.Texture(FrameTarget::Lighting, 2));
    BindSampler(u.lAlbedoBlur, 4, lightBlur.textures[LightingSlots[0]]);
    BindSampler(u.lBlurThresholdBlur, 5, lightBlur.textures[LightingSlots[2]]);
    BindSampler(u.lHighlightColourBlur, 6, lightBlur.textures[LightingSlots[1]]);
    BindSampler(u.downsampleThrehold[0], 7, heavyBlur.textures[ColourArraySlots[0]]);
    BindSampler(u.downsampleThrehold[1], 8, heavyBlur.textures[ColourArraySlots[1]]);
    BindSampler(u.volumetricBuffer, 11, lightBlur.textures[LightingSlots[3]]);
    BindSampler(u.highlightTexture, 12, FrameTargets.Texture(FrameTarget::Highlight));
    BindSampler(u.OverlayTexture, 13, TextureName(PostEffectTextures.vignette));
    DrawScreenQuadPass("CompositePass");
}

void PostEffectsPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTargets[FrameTarget::Post].framebuffer);
    NoBlending();
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, Width(), Height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UseEngineShader(EngineShader::framebuffers_postEffects);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    const RenderTarget& heavyBlur = FrameTargets[FrameTarget::HeavyBlurA];
    const RenderTarget& lightBlur = FrameTargets[FrameTarget::LightBlurA];
    BindTextureUnit(1, FrameTargets.Texture(FrameTarget::Composite));
    BindTextureUnit(2, TextureName(PostEffectTextures.droplet));
    BindTextureUnit(3, TextureName(PostEffectTextures.rampTextureFaded));
    BindTextureUnit(5, lightBlur.textures[LightingSlots[3]]);
    BindTextureUnit(6, FrameTargets.Texture(FrameTarget::UILayer0));
    BindTextureUnit(7, FrameTargets.Texture(FrameTarget::UILayer1));
    const bool uiOff = GameCamera && GameCamera->uiOff;
    BindTextureUnit(4, uiOff ? 0 : heavyBlur.textures[ColourArraySlots[1]]);
    BindTextureUnit(7, uiOff ? 0 : FrameTargets.Texture(FrameTarget::UILayer1));
    BindTextureUnit(8, uiOff ? 0 : FrameTargets.Texture(FrameTarget::SecondGBuffer, 2));
    BindTextureUnit(9, FrameTargets.Texture(FrameTarget::GBuffer, 0));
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
    const Shader* shader = OpenPass(FrameTargets.At(FrameTarget::Panel0, p), EngineShader::framebuffers_finalpass);
    if (shader) {
        BindSampler(shader->Uniforms().screenTexture, 1, FrameTargets.Texture(FrameTarget::UIBlur));
        glUniform1f(FindUniform(*shader, "multiply"), 1.0f);
        DrawScreenQuadPass("PanelFinalPass");
    }
    if (gSystemManager) GetSystem<UIManager>()->DrawWidgets();
}

void PanelsPass() {
    NoBlending();
    const Shader* shader = OpenPass(FrameTargets[FrameTarget::Panels], EngineShader::framebuffers_panels);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    BindSampler(u.panelTexture1, 1, FrameTargets.Texture(FrameTarget::Panel0));
    BindSampler(u.panelTexture2, 2, FrameTargets.Texture(FrameTarget::Panel1));
    BindSampler(u.panelTexture3, 3, FrameTargets.Texture(FrameTarget::Panel2));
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
    const Shader* shader = UseEngineShader(EngineShader::framebuffers_finalpass);
    if (!shader) return;
    const bool startUpOrQuitting = EngineMode == EngineModes::StartUpOrQuitting;
    BindTextureUnit(1, startUpOrQuitting ? FrameTargets.Texture(FrameTarget::HeavyBlurA, 1) : FrameTargets.Texture(FrameTarget::Panels));
    glUniform1f(FindUniform(*shader, "multiply"), startUpOrQuitting ? 4.0f : 1.0f);
    glUniform1i(shader->Uniforms().screenTexture, 1);
    DrawScreenQuadPass("ScreenPass");
}
