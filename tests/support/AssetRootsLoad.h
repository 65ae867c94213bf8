#pragma once
// Sets up both asset roots in the working directory and loads everything in them now: the engine
// root on this thread, the game root on the worker pool, finished here.
#include "engine/AssetRoots.h"

inline void LoadAssetRootsNow() {
    InitAssetSystem();
    LoadEngineAssets();
    StartGameAssetLoad();
    while (GameAssetManager.loadPool->remaining > 0) GameAssetManager.loadPool->FinishBatch();
    GameAssetManager.loadPool->Join();
    GameAssetManager.loadPool.reset();
}
