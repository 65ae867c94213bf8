#pragma once
#include "ecs/System_Base.h"

// Moves the game camera for the entities with a Component_Camera: every frame each bound component
// makes its camera orthographic at z 42 with the component's orthoSize as zoom, and both global
// cameras orthographic. With several components the last one (ascending entity id) wins.
class CameraSystem : public System_Base {
public:
    void Update() override;
};
