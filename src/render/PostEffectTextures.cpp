#include "render/PostEffectTextures.h"

#include <utility>

#include "render/RebindByName.h"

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
