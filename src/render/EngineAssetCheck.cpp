/*
 * Walks the renderer's shader handles, then five texture handles, and turns the first one without
 * a usable asset into a fatal message. It reads handles bound earlier, so it must run after
 * binding and loading.
 */
#include "render/EngineAssetCheck.h"

#include <utility>

#include "core/Log.h"
#include "render/EngineShaders.h"
#include "render/PostEffectTextures.h"
#include "render/RendererStartup.h"

std::string FirstMissingEngineAsset() {
    // The UI's shaders lie outside this range, so a missing one is not reported here.
    for (EngineShader id : RendererShaders)
        if (EngineShaders.Usable(id) == nullptr) return EngineShaderAssetName(id);
    const std::pair<const Corvath::AssetPointer<Texture>*, const char*> textures[] = {
        {&BrdfLut, "Textures/brdf.png"},
        {&PostEffectTextures.vignette, "Textures/vignette.png"},
        {&PostEffectTextures.rampTextureFaded, "Textures/ramp_texture_faded.png"},
        {&PostEffectTextures.lensDirt, "Textures/LensDirt.png"},
        {&PostEffectTextures.droplet, "Textures/droplet.png"},
    };
    for (const auto& [handle, path] : textures)
        if (handle->GetAsset() == nullptr) return path;
    return std::string();
}

void RequireEngineAssets() {
    const std::string missing = FirstMissingEngineAsset();
    if (!missing.empty()) AssertFail("Engine asset \"" + missing + "\" is missing or could not be used");
}
