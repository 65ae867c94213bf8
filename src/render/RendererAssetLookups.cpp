// The renderer's look-ups of its assets by name, handed over by the engine, which owns the asset
// roots. Kept apart from the code they feed, which takes its look-ups as arguments.
#include "render/RendererAssetLookups.h"

#include <functional>
#include <string>

#include "render/EngineShaders.h"
#include "render/PostEffectTextures.h"
#include "render/ReflectionSystem.h"
#include "render/RendererStartup.h"

namespace {

using Lookup = std::function<Corvath::AssetUUID(const std::string&)>;

Lookup FindsNothing() {
    return [](const std::string&) { return Corvath::AssetUUID{0}; };
}

UIAssetLookup lookups{FindsNothing(), FindsNothing(), FindsNothing(), FindsNothing()};

Corvath::AssetUUID FindEngineShader(const std::string& name) { return lookups.engineShader(name); }

} // namespace

void SetRendererAssetLookup(const UIAssetLookup& lookup) {
    const auto orNothing = [](const Lookup& find) { return find ? find : FindsNothing(); };
    lookups = {orNothing(lookup.engineTexture), orNothing(lookup.gameTexture), orNothing(lookup.gameModel),
               orNothing(lookup.engineShader)};
}

Corvath::AssetUUID FindGameModel(const std::string& name) { return lookups.gameModel(name); }

void LoadRendererShaders() { BindEngineShaders(RendererShaders, FindEngineShader); }

void InitUIResources() { InitUIResources(lookups); }

void LoadPostEffectTextures() { LoadPostEffectTextures(lookups.engineTexture); }

void LoadUIAssets() { LoadUIAssets(lookups); }

void InitRenderer(int framebufferWidth, int framebufferHeight) {
    InitRenderer(framebufferWidth, framebufferHeight, lookups.engineTexture);
}

