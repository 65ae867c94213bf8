/*
 * Builds, resizes and releases the frame's render targets by walking FrameTargetList, so a
 * target's layout, wrap mode and group come from its descriptor. ResizeRenderTargets rebuilds all
 * three groups when the size changes, while the Create functions each build one. The results live
 * in the shared FrameTargets, where Texture turns a pass's output number into a GL texture. These
 * calls need a current GL context.
 */
#include "render/FrameTargets.h"

#include "render/Panels.h"
#include "render/PostEffectTextures.h"

FrameTargetSet FrameTargets;

namespace {

bool HasArea(int width, int height) { return width > 0 && height > 0; }

void Make(RenderTarget& target, const TargetDesc& desc, int w, int h) {
    switch (desc.layout) {
    case TargetLayout::Colour:
        // CreateColour takes no size, so the target's own width and height must be set first; the
        // other layouts receive them as arguments.
        target.width = w;
        target.height = h;
        target.CreateColour();
        break;
    case TargetLayout::GBuffer: target.CreateGBuffer(w, h); break;
    case TargetLayout::Lighting: target.CreateLightingLayout(w, h); break;
    case TargetLayout::ColourArray: target.CreateColourArray(w, h); break;
    case TargetLayout::Bloom: target.CreateBloom(w, h); break;
    }
    // Runs after the layout's creation so that it overrides the clamp set there; in the list only
    // UIBlur asks for it, with GL_REPEAT.
    if (desc.wrap != 0) {
        glBindTexture(GL_TEXTURE_2D, target.colourTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, desc.wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, desc.wrap);
    }
    if (desc.startsCleared) target.ClearTextures();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlTexture MakeClearedImage() {
    static const GLfloat cleared[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GlTexture texture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, 1, 1, 0, GL_RGBA, GL_FLOAT, cleared);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

// Output n is an index into the layout's slot table, not a slot: output 2 of LightBlurA, which has
// the Lighting layout, is slot 6. Colour and Bloom targets ignore n. It is not range-checked, so a
// four-texture layout needs n from 0 to 3.
GLuint FrameTargetSet::Texture(FrameTarget id, int n) const {
    const RenderTarget& target = (*this)[id];
    switch (FrameTargetList[static_cast<std::size_t>(id)].layout) {
    case TargetLayout::GBuffer: return target.textures[GBufferSlots[n]];
    case TargetLayout::Lighting: return target.textures[LightingSlots[n]];
    case TargetLayout::ColourArray: return target.textures[ColourArraySlots[n]];
    case TargetLayout::Bloom: return target.textures[BloomSlot];
    case TargetLayout::Colour: break;
    }
    return target.colourTexture;
}

void MakeTargets(TargetMade group, int width, int height) {
    for (const TargetDesc& desc : FrameTargetList)
        if (desc.made == group) Make(FrameTargets[desc.id], desc, width, height);
    // New panel textures start cleared, so bits describing the old ones must not survive. Reading
    // the group from Panel0's descriptor keeps this right if the panels change group.
    if (group == FrameTargetList[static_cast<std::size_t>(FrameTarget::Panel0)].made) FrameTargets.panelsDrawn = 0;
}

void ReleaseTargets(TargetMade group) {
    for (const TargetDesc& desc : FrameTargetList)
        if (desc.made == group) FrameTargets[desc.id].DeleteTextures();
}

void CreateVolumetricTarget(int width, int height) {
    if (HasArea(width, height)) MakeTargets(TargetMade::AtStartUp, width, height);
}

void CreateSceneTargets(int width, int height) {
    if (HasArea(width, height)) MakeTargets(TargetMade::WithScene, width, height);
}

void CreateRenderTargets(int width, int height) {
    if (!HasArea(width, height)) return;
    // Releases the previous set first, which makes a repeated call a rebuild.
    DestroyRenderTargets();
    FrameTargets.renderSize = Vector2{static_cast<float>(width), static_cast<float>(height)};
    FrameTargets.screenQuad.Create();
    FrameTargets.texelSampler = GlSampler::Make();
    for (const GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        glSamplerParameteri(FrameTargets.texelSampler, filter, GL_NEAREST);
    for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        glSamplerParameteri(FrameTargets.texelSampler, wrap, GL_CLAMP_TO_EDGE);
    FrameTargets.clearedImage = MakeClearedImage();
    MakeTargets(TargetMade::WithChain, width, height);
    ScreenPanels.rects.ResetToFullScreen();
    LoadPostEffectTextures();
}

void DestroyRenderTargets() {
    FrameTargets.screenQuad.Release();
    FrameTargets.texelSampler.Reset();
    FrameTargets.clearedImage.Reset();
    ReleaseTargets(TargetMade::WithChain);
}

void DestroySceneTargets() {
    ReleaseTargets(TargetMade::AtStartUp);
    ReleaseTargets(TargetMade::WithScene);
}

void ResizeRenderTargets(int width, int height) {
    if (!HasArea(width, height)) return;
    const Vector2 size{static_cast<float>(width), static_cast<float>(height)};
    // The size is recorded only after a rebuild, so going from 1920x1080 to 0x0 and back returns
    // at the area test, then here, with the targets kept.
    if (size == FrameTargets.lastRenderSize) return;
    CreateRenderTargets(width, height);
    FrameTargets.lastRenderSize = size;
    CreateVolumetricTarget(width, height);
    CreateSceneTargets(width, height);
}

// Multiply by width times height for the total, since every target has the framebuffer's size.
std::size_t RenderTargetBytesPerPixel() {
    std::size_t bytes = 0;
    for (const TargetDesc& desc : FrameTargetList) bytes += FrameTargets[desc.id].BytesPerPixel();
    return bytes;
}
