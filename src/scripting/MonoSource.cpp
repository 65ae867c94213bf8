/*
 * Scans the stored C# sources, passing over null wrappers, until one is loaded.
 */
#include "scripting/MonoSource.h"

#include "engine/AssetRoots.h"

bool AnyScriptSourceLoaded() {
    for (const auto& wrapper : GameAssetManager.Store<AssetTypes::MonoSource>().assets)
        if (wrapper && wrapper->GetAssetConstRef().loaded) return true;
    return false;
}
