#pragma once
// The renderer's start-up and shut-down around a fresh ECS at w x h, with the asset roots of a
// game folder loaded (engine only, or engine and game), and the play-mode camera updates. Needs a
// current GL 3.3 context.
#include <filesystem>

#include "engine/AssetRoots.h"
#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/EngineShaders.h"
#include "render/RenderManager.h"
#include "render/FrameTargets.h"
#include "render/RendererStartup.h"
#include "support/AssetRootsLoad.h"

// The renderer's own start-up in play mode at w x h, after the ECS: targets, cameras (the game
// camera active), engine shaders, the main light and the play colours.
inline void StartRendererTargets(int w, int h) {
    FramebufferSize = {w, h};
    EngineMode = EngineModes::Running;
    CreateVolumetricTarget(w, h);
    InitRenderer(w, h);
    LoadRendererShaders();
    GetSystem<LightManager>()->mainLight = MakeMainDirectionalLight();
    CreateRenderTargets(w, h);
    GetSystem<LightManager>()->SetPlayColours();
    Cameras.active = Cameras.game;
}

// Undoes StartRendererTargets, after the ECS is shut down (with the main light).
inline void StopRendererTargets() {
    DestroyRenderTargets();
    DestroySceneTargets();
    Cameras.active.reset();
    Cameras.game.reset();
    Cameras.sceneView.reset();
}

// The asset roots of `folder` loaded (the engine's only, or the engine's and the game's), a fresh
// ECS and the renderer's start-up at w x h.
inline void StartRenderer(const std::filesystem::path& folder, bool gameAssets, int w, int h) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    if (gameAssets) {
        LoadAssetRootsNow();
    } else {
        InitAssetSystem();
        LoadEngineAssets();
    }
    std::filesystem::current_path(previous);
    InitECS();
    StartRendererTargets(w, h);
}

inline void StopRenderer() {
    ShutdownECS();
    StopRendererTargets();
    ReleaseAssetStores();
}

// Both cameras' basis, view, projection and frustum from their values, as play does each frame.
inline void UpdateCameras() {
    for (Camera* camera : {Cameras.sceneView.get(), Cameras.game.get()}) {
        camera->UpdateBasis();
        camera->UpdateViewMatrices();
        camera->UpdateProjection();
        camera->UpdateFrustumPlanes();
    }
}

// The game camera framing a sample map as its camera rig does: looking down -z from 42 units in
// front of the origin, 4.5 units above and below the centre of a view h pixels high.
inline void FrameSampleMap(int h) {
    Cameras.game->position = {0.0f, 0.0f, 42.0f};
    Cameras.game->yaw = -90.0f;
    Cameras.game->pitch = 0.0f;
    Cameras.game->zoom = 4.5f * 1000.0f / static_cast<float>(h);
    UpdateCameras();
}
