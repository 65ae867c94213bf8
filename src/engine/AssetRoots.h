#pragma once
// The two asset roots and the operations of their life: set-up, the engine's synchronous load, the
// game's load on the worker pool, and the release of every asset at the end of the run.
// Main thread only. The types of the roots are in engine/AssetTypes.h.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/AssetTypes.h"

extern GameAssetManagerType GameAssetManager;      // "Game Assets"
extern EngineAssetManagerType EngineAssetManager;  // "Engine Assets"

// Sets both roots under the working directory, fills every extension set and hands the renderer
// its look-ups in the roots (render/RendererAssetLookups.h).
void InitAssetSystem();
// Walks "Engine Assets" and loads its textures and shaders now (needs the GL context).
void LoadEngineAssets();
// Loads one file of "Engine Assets"; false when it is not an engine asset.
bool LoadEngineAssetFile(const std::filesystem::path& relativePath);
// Walks "Game Assets" into load jobs and starts the pool (GameAssetManager.loadPool); the game's
// shader guard serves again if it was stopped.
void StartGameAssetLoad();
// The load job of one file of "Game Assets", or null when no type claims it.
std::shared_ptr<Corvath::IJobBundle> DispatchGameAssetFile(const std::filesystem::path& relativePath);
// Stops the game's shader guard and any load pool, then empties the game root's stores in type
// order and the engine root's.
void ReleaseAssetStores();

// The lookups by name: the first asset with the name in the store each searches (the engine root's
// shaders; the game root's models, audio clips and prefabs). Textures use AssetStore::FindByName.
namespace Corvath {

template <>
AssetUUID FindAssetUUIDByName<AssetTypes::Shader>(const std::string& name);
template <>
AssetUUID FindAssetUUIDByName<AssetTypes::Model>(const std::string& name);
template <>
AssetUUID FindAssetUUIDByName<AssetTypes::AudioClip>(const std::string& name);
template <>
AssetUUID FindAssetUUIDByName<AssetTypes::Prefab>(const std::string& name);

} // namespace Corvath
