#pragma once
#include "ecs/System_Base.h"

// Turns the Component_Light entities into the renderer's point and spot lights.
class LightManager : public System_Base {
public:
    // Rebuilds the point and spot light lists from the components (after a map load).
    void RebuildLights() {}
};
