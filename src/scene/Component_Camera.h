#pragma once
#include "scene/ComponentOf.h"

class CameraSystem;

// Ties its entity to the game camera.
class Component_Camera : public ComponentOf<Component_Camera, CameraSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_Camera";
};
