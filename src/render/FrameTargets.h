#pragma once
// The frame's render targets: one descriptor list names each target with its layout, its wrap mode
// and when it is made; one set holds the targets, the full-screen quad and the sizes they were built
// for. Every target is sized to the framebuffer. Main thread, GL context current.
#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "core/Vector.h"
#include "render/RenderTarget.h"

enum class FrameTarget : std::uint8_t {
    GBuffer, Lighting, Volumetric,
    HeavyBlurA, HeavyBlurB, LightBlurA, LightBlurB,
    UINormalLayer,    // UI layer 1: the widgets flagged "normal" ("UILayerTargets[0]")
    UIBlurMaskLayer,  // UI layer 2: the widgets flagged "blurmask" ("UILayerTargets[1]")
    Highlight, UIBlur, PlanarReflection, Panel0, Panel1, Panel2, Panels, Composite, Post,
    Bloom0, Bloom1,
    Count,
    // Where a pass may draw besides the targets above:
    Screen = Count,  // the default framebuffer
    CurrentPanel,    // Panel0 + the current panel (Panels.h)
    ShadowMaps,      // the shadow maps, which their pass opens itself
};
inline constexpr std::size_t FrameTargetCount = static_cast<std::size_t>(FrameTarget::Count);

enum class TargetLayout : std::uint8_t {
    Colour,       // one colour texture (clamp to edge), no depth
    GBuffer,      // four textures in slots 0..3 (clamp to edge), depth
    Lighting,     // four textures in slots 4, 5, 6, 9 (clamp to edge), depth
    ColourArray,  // four textures in slots 20..23 (GL's default wrap), depth
    Bloom,        // one texture in slot 20 (clamp to edge), depth
};

// When a target is made (and re-made on a resize).
enum class TargetMade : std::uint8_t {
    AtStartUp,  // engine start-up (CreateVolumetricTarget)
    WithScene,  // renderer start-up (CreateSceneTargets)
    WithChain,  // end of loading (CreateRenderTargets)
};

struct TargetDesc {
    FrameTarget id;
    const char* name;
    TargetLayout layout;
    TargetMade made;
    GLint wrap = 0;              // a wrap mode set over the layout's, or 0
    bool startsCleared = false;  // cleared to (0, 0, 0, 0) when made: read before anything draws into it
};

// Every target, at its id; each group is made in this order.
inline constexpr TargetDesc FrameTargetList[FrameTargetCount] = {
    {FrameTarget::GBuffer, "GBuffer", TargetLayout::GBuffer, TargetMade::WithScene},
    {FrameTarget::Lighting, "LightingTarget", TargetLayout::Lighting, TargetMade::WithScene},
    {FrameTarget::Volumetric, "VolumetricTarget", TargetLayout::Colour, TargetMade::AtStartUp},
    {FrameTarget::HeavyBlurA, "HeavyBlurTargets A", TargetLayout::ColourArray, TargetMade::WithChain},
    {FrameTarget::HeavyBlurB, "HeavyBlurTargets B", TargetLayout::ColourArray, TargetMade::WithChain},
    {FrameTarget::LightBlurA, "LightBlurTargets A", TargetLayout::Lighting, TargetMade::WithChain},
    {FrameTarget::LightBlurB, "LightBlurTargets B", TargetLayout::Lighting, TargetMade::WithChain},
    {FrameTarget::UINormalLayer, "UILayerTargets[0]", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::UIBlurMaskLayer, "UILayerTargets[1]", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::Highlight, "HighlightTarget", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::UIBlur, "UIBlurTarget", TargetLayout::Colour, TargetMade::WithChain, GL_REPEAT},
    {FrameTarget::PlanarReflection, "PlanarReflectionTarget", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::Panel0, "PanelTargets[0]", TargetLayout::Colour, TargetMade::WithChain, 0, true},
    {FrameTarget::Panel1, "PanelTargets[1]", TargetLayout::Colour, TargetMade::WithChain, 0, true},
    {FrameTarget::Panel2, "PanelTargets[2]", TargetLayout::Colour, TargetMade::WithChain, 0, true},
    {FrameTarget::Panels, "PanelsTarget", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::Composite, "CompositeTarget", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::Post, "PostTarget", TargetLayout::Colour, TargetMade::WithChain},
    {FrameTarget::Bloom0, "BloomTargets[0]", TargetLayout::Bloom, TargetMade::WithChain},
    {FrameTarget::Bloom1, "BloomTargets[1]", TargetLayout::Bloom, TargetMade::WithChain},
};

constexpr bool ListedInIdOrder() {
    for (std::size_t i = 0; i < FrameTargetCount; ++i)
        if (static_cast<std::size_t>(FrameTargetList[i].id) != i) return false;
    return true;
}
static_assert(ListedInIdOrder(), "FrameTargetList holds each target at its id");

// The frame's targets with the full-screen quad every full-screen pass draws.
class FrameTargetSet {
public:
    RenderTarget& operator[](FrameTarget id) { return targets_[static_cast<std::size_t>(id)]; }
    const RenderTarget& operator[](FrameTarget id) const { return targets_[static_cast<std::size_t>(id)]; }
    // The n-th of the targets that follow `first` (n = 1 for HeavyBlurB after HeavyBlurA).
    const RenderTarget& At(FrameTarget first, int n) const {
        return targets_[static_cast<std::size_t>(first) + static_cast<std::size_t>(n)];
    }

    // The texture of output n: slot group n of a four-texture layout, the one texture of the others.
    GLuint Texture(FrameTarget id, int n = 0) const;

    ScreenQuad screenQuad;
    // Nearest filtering, clamped to the edge: bound by the passes on the units they read texel by
    // texel (PassBuild), over the textures' own linear filtering. Made and released with the quad.
    GlSampler texelSampler;
    // One texel holding (0, 0, 0, 0), the value of a target cleared when made: what a pass reads in
    // place of an image no pass draws, so no full-size target is kept for it. Linear filtering,
    // clamped to the edge: every coordinate reads that value. Made and released with the quad.
    GlTexture clearedImage;
    // Bit p: PanelTargets[p] was drawn into since it was made (until then it holds (0, 0, 0, 0)).
    std::uint8_t panelsDrawn = 0;
    // The target whose output 0 is the chain's current image: the last row run that passes its
    // image on (PassTable.h); Count before any has run in this frame (the frame's start resets it).
    FrameTarget currentImage = FrameTarget::Count;
    Vector2 renderSize;      // the framebuffer size the targets were last created for
    Vector2 lastRenderSize;  // the size ResizeRenderTargets last built for; zero at start

private:
    RenderTarget targets_[FrameTargetCount];
};

// The frame's state held outside the systems (with ScreenPanels, Panels.h): the pass table, not a
// system, draws into these targets, and they are made at start-up and kept for the run.
extern FrameTargetSet FrameTargets;

// (Re)makes every target of the group at w x h from its descriptor.
void MakeTargets(TargetMade group, int width, int height);
// Releases every target of the group.
void ReleaseTargets(TargetMade group);

// (Re)creates the volumetric target at the given size.
void CreateVolumetricTarget(int width, int height);
// (Re)creates GBuffer and LightingTarget at the given size.
void CreateSceneTargets(int width, int height);
// Creates the full-screen quad, the texel sampler, the cleared image and every target made with the
// chain (all but GBuffer, LightingTarget and VolumetricTarget), and resets the panel rectangles to the full screen; then the post-effect
// textures are bound (LoadPostEffectTextures). A framebuffer with no area (a minimised window) keeps
// the targets as they are.
void CreateRenderTargets(int width, int height);
// Releases what CreateRenderTargets made.
void DestroyRenderTargets();
// Releases the three targets CreateRenderTargets does not make (teardown).
void DestroySceneTargets();
// Re-creates every target, the volumetric, G-buffer and lighting targets included, when the
// framebuffer size differs from lastRenderSize and has an area; otherwise does nothing.
void ResizeRenderTargets(int width, int height);

// GPU memory per pixel of every frame target (the full-screen quad not counted).
std::size_t RenderTargetBytesPerPixel();
