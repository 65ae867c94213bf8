#pragma once
#include "ecs/System_Base.h"

// 2D rigid-body physics of entities with a Component_Rigidbody and a collider.
class PhysicsManager : public System_Base {};
