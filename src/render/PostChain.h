#pragma once
// The full-screen chain after lighting: the heavy blur of the bloom images, the light blur of the
// lighting outputs, the composite, the post effects, and the panel stage that writes the finished
// image into the current panel, composes the three panels and puts them on screen. Each pass draws
// FullScreenQuad once into a full-size target after BindRenderTarget and sets the clear colour
// (0, 0, 0, 1) after its clears.
#include <GL/glew.h>

#include <functional>
#include <string>

#include "assets/AssetPointer.h"
#include "assets/Texture.h"

struct PostEffectTextureSet {
    Corvath::AssetPointer<Texture> vignette;          // engine "Textures/vignette.png"
    Corvath::AssetPointer<Texture> rampTextureFaded;  // engine "Textures/ramp_texture_faded.png"
    Corvath::AssetPointer<Texture> lensDirt;          // engine "Textures/LensDirt.png"
    Corvath::AssetPointer<Texture> droplet;           // engine "Textures/droplet.png"
};
extern PostEffectTextureSet PostEffectTextures;

// The part of their textures that the quarter-size bloom images and the half-size volumetric image
// fill (their lower-left corner); the blurs sample only that part.
inline constexpr float BloomRegion = 0.25f;
inline constexpr float VolumetricRegion = 0.5f;

// Binds every post-effect texture that holds no asset through the engine texture lookup (re-pointed
// only when the id found differs); a texture that already holds its asset is left alone. A texture
// the lookup does not find stays empty, and the post effects leave its effect out.
void LoadPostEffectTextures(const std::function<Corvath::AssetUUID(const std::string&)>& findEngineTexture);
// The same, looking the textures up in "Engine Assets".
void LoadPostEffectTextures();

void HeavyBlurPass();
void LightBlurPass();
void CompositePass();
void PostEffectsPass();
void PanelFinalPass();
void PanelsPass();
void ScreenPass();

// The GL name of the texture behind a handle, or 0.
GLuint TextureName(const Corvath::AssetPointer<Texture>& handle);
