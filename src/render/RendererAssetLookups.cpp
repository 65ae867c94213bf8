// The renderer's look-ups in the asset roots: engine shaders and textures in "Engine Assets", the UI
// model and textures in "Game Assets". Kept apart from the code they feed, which takes its look-ups
// as arguments.
#include "engine/AssetRoots.h"
#include "render/EngineShaders.h"
#include "render/PostChain.h"
#include "render/ReflectionSystem.h"
#include "render/RendererStartup.h"
#include "render/UIResources.h"

namespace {

Corvath::AssetUUID FindEngineShader(const std::string& name) { return Corvath::FindAssetUUIDByName<Shader>(name); }

UIAssetLookup RootLookups() {
    UIAssetLookup lookup;
    lookup.engineTexture = [](const std::string& name) {
        return EngineAssetManager.Store<Texture>().FindUUIDByName(name);
    };
    lookup.gameTexture = [](const std::string& name) { return GameAssetManager.Store<Texture>().FindUUIDByName(name); };
    lookup.gameModel = [](const std::string& name) { return Corvath::FindAssetUUIDByName<Model>(name); };
    lookup.engineShader = FindEngineShader;
    return lookup;
}

} // namespace

Corvath::AssetUUID FindGameModel(const std::string& name) { return Corvath::FindAssetUUIDByName<Model>(name); }

void LoadRendererShaders() { BindEngineShaders(RendererShaderTable, RendererShaderCount, FindEngineShader); }

void InitUIResources() { InitUIResources(RootLookups()); }

void LoadPostEffectTextures() { LoadPostEffectTextures(RootLookups().engineTexture); }

void LoadUIAssets() { LoadUIAssets(RootLookups()); }

void InitRenderer(int framebufferWidth, int framebufferHeight) {
    InitRenderer(framebufferWidth, framebufferHeight, RootLookups().engineTexture);
}

