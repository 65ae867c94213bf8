#pragma once
#include "ecs/System_Base.h"

// The height (z) at which a camera component holds its camera.
inline constexpr float CameraComponentHeight = 42.0f;

// Moves the game camera for the entities with a Component_Camera: every frame each bound component
// makes its camera orthographic at z CameraComponentHeight with the component's orthoSize as zoom, and both global
// cameras orthographic. With several components the last one (ascending entity id) wins.
class CameraSystem : public System_Base {
public:
    void Update() override;
};
