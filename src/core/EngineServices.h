#pragma once
// The calls the game executable makes into the subsystems (renderer, physics, scene), gathered in one place. The states and the entry point call only these;
// each forwards to its subsystem.
#include <json/value.h>

#include "core/Vector.h"
#include "core/Window.h"

namespace Services {

// Physics
void LoadCollisionRules(const Json::Value& root);

// Renderer
void CreateVolumetricTarget();
void InitRenderer();
void LoadRendererShaders();
void InitUIResources();
void LoadUIAssets();
void CreateRenderTargets();
void ResizeRenderTargets();
void DestroyRenderTargets();
void DeleteRendererTargetTextures();  // volumetric, g-buffer and lighting targets
void DestroyOmniShadowMaps();
void FreeUIFonts();
void CreateMainDirectionalLight();
void DestroyMainDirectionalLight();
void SetSceneColours();  // fog, ambient and main-light colours of play
void SetCameraScreenSizes(FramebufferExtent size);  // game and scene-view cameras
void ActivateGameCamera(FramebufferExtent size);    // active := game camera, screen size := size
void UpdateCameras();                               // scene-view camera, then game camera
void RenderFrame();

// One screen-space quad, centred at a position relative to the game camera's screen.
struct UIQuad {
    Vector2 relativePosition;
    float depth = 0.0f;
    Vector2 offset;
    float width = 0.0f;
    float height = 0.0f;
    Vector4 colour;
    bool solidColour = false;
    int textureSelector = 0;
};
void DrawUIQuad(const UIQuad& quad);

// Scene
void LoadDialogues();
void LoadMapSettings();
void RequestMenuMap();  // the map-change request := the menu map's name
void LoadMenuMap();
void ApplyMapChangeRequest();

} // namespace Services
