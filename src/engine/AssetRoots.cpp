#include "engine/AssetRoots.h"

#include "render/RendererAssetLookups.h"
#include "render/guard/ShaderGuard.h"

// Defined together so that the engine root is destroyed before the game root.
GameAssetManagerType GameAssetManager;
EngineAssetManagerType EngineAssetManager;

namespace {

// Extensions per store, in the order of the type list; compared byte for byte.
const std::set<std::string> gameExtensions[GameAssetManagerType::StoreCount] = {
    {".png", ".jpg"},                  // Texture
    {".vert"},                         // Shader (its .frag and .geom are read through it)
    {".matj"},                         // Material
    {".ans"},                          // AnimationSet
    {".adg"},                          // animation diagram
    {".mdg"},                          // sequence diagram
    {".mp3", ".wav", ".ogg", ".oga"},  // AudioClip
    {".bank"},                         // AudioBank
    {".pfb"},                          // Prefab
    {".obj", ".FBX", ".fbx", ".dae"},  // Model
    {".cs"},                           // MonoSource
};

const std::set<std::string> engineExtensions[EngineAssetManagerType::StoreCount] = {
    {".png"},   // Texture
    {".vert"},  // Shader
};

} // namespace

void InitAssetSystem() {
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    GameAssetManager.SetRoot(workingDirectory / "Game Assets");
    GameAssetManager.SetExtensions(gameExtensions);
    EngineAssetManager.SetRoot(workingDirectory / "Engine Assets");
    EngineAssetManager.SetExtensions(engineExtensions);
    UIAssetLookup lookup;
    lookup.engineTexture = [](const std::string& name) { return EngineAssetManager.Store<Texture>().FindUUIDByName(name); };
    lookup.gameTexture = [](const std::string& name) { return GameAssetManager.Store<Texture>().FindUUIDByName(name); };
    lookup.gameModel = [](const std::string& name) { return Corvath::FindAssetUUIDByName<Model>(name); };
    lookup.engineShader = [](const std::string& name) { return Corvath::FindAssetUUIDByName<Shader>(name); };
    SetRendererAssetLookup(lookup);
}

void LoadEngineAssets() { EngineAssetManager.LoadAllNow(); }

bool LoadEngineAssetFile(const std::filesystem::path& relativePath) {
    return EngineAssetManager.LoadFileNow(relativePath);
}

void StartGameAssetLoad() {
    GameShaderGuard().Resume();
    GameAssetManager.StartLoad();
}

std::shared_ptr<Corvath::IJobBundle> DispatchGameAssetFile(const std::filesystem::path& relativePath) {
    return GameAssetManager.Dispatch(relativePath);
}

void ReleaseAssetStores() {
    GameShaderGuard().Stop();  // a worker waiting on the guard returns at once
    GameAssetManager.loadPool.reset();
    GameAssetManager.ReleaseStores();
    EngineAssetManager.ReleaseStores();
}

namespace Corvath {

template <>
AssetUUID FindAssetUUIDByName<AssetTypes::Shader>(const std::string& name) {
    return EngineAssetManager.Store<AssetTypes::Shader>().FindUUIDByName(name);
}
template <>
AssetUUID FindAssetUUIDByName<AssetTypes::Model>(const std::string& name) {
    return GameAssetManager.Store<AssetTypes::Model>().FindUUIDByName(name);
}
template <>
AssetUUID FindAssetUUIDByName<AssetTypes::AudioClip>(const std::string& name) {
    return GameAssetManager.Store<AssetTypes::AudioClip>().FindUUIDByName(name);
}
template <>
AssetUUID FindAssetUUIDByName<AssetTypes::Prefab>(const std::string& name) {
    return GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(name);
}

} // namespace Corvath
