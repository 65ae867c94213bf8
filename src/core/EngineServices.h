#pragma once
// The calls the game executable makes into subsystems that are not part of the engine yet (the
// renderer's frame passes and lights, physics, the scene's maps and dialogues). Each is to forward
// to its subsystem.
#include <json/value.h>

namespace Services {

// Physics
void LoadCollisionRules(const Json::Value& root);

// Renderer
void DestroyOmniShadowMaps();
void CreateMainDirectionalLight();
void DestroyMainDirectionalLight();
void SetSceneColours();  // fog, ambient and main-light colours of play
void RenderFrame();

// Scene
void LoadDialogues();
void LoadMapSettings();
void RequestMenuMap();  // the map-change request := the menu map's name
void LoadMenuMap();
void ApplyMapChangeRequest();

} // namespace Services
