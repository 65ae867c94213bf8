#pragma once
// The engine textures the post chain reads: vignette, colour ramp, lens dirt and droplet. Bound once
// the render targets are made and kept for the run. Main thread.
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
// One of the renderer's engine-asset sets, held for the whole run (see EngineShaders.h); read by the
// post chain's rows.
extern PostEffectTextureSet PostEffectTextures;

// Binds every post-effect texture that holds no asset through the engine texture lookup (re-pointed
// only when the id found differs); a texture that already holds its asset is left alone. A texture
// the lookup does not find stays empty, and the post effects leave its effect out.
void LoadPostEffectTextures(const std::function<Corvath::AssetUUID(const std::string&)>& findEngineTexture);
// The same, looking the textures up in "Engine Assets".
void LoadPostEffectTextures();

// The GL name of the texture behind a handle, or 0.
GLuint TextureName(const Corvath::AssetPointer<Texture>& handle);

// Whether grading through the colour ramp can change a colour: the ramp is bound and some entry of
// it holds a red level other than its own place in the ramp (entry i of n: level i * 255 / (n - 1)).
// An identity ramp changes nothing. The ramp is read back once after each LoadPostEffectTextures
// and whenever another texture is behind the handle.
bool RampChangesColours();
