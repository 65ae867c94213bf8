#pragma once
#include "ecs/System_Base.h"

// Moves the game camera for the entities with a Component_Camera.
class CameraSystem : public System_Base {};
