#pragma once
#include <cstdint>

#include "ecs/System_Base.h"

class Camera;
class Component_Light;

// Turns the Component_Light entities into the renderer's point and spot lights.
class LightManager : public System_Base {
public:
    Component_Light* lightArray = nullptr;  // slot 0 of the Component_Light array; set by Init
    std::uint64_t lightCount = 0;           // live light components, copied at the start of every frame

    // Base initialisation, then the light array.
    void Init() override;
    // Copies lightCount from the component array.
    void CountLights();
    // Marks the light culled when it lies outside the camera's view; inactive entities are left alone.
    void TestVisibility(Component_Light& light, const Camera& camera);
    // Rebuilds the point and spot light lists from the components.
    void RebuildLights();
    // Copies the components' values into the light lists.
    void UpdateLights();
    // Asks every light of both lists to redraw its shadow map.
    void RequestShadowRefresh();
};
