#pragma once
#include "scene/ComponentOf.h"
#include "scene/Component_Collider.h"

class PhysicsManager;

// A circle collider.
class Component_CircleCollider : public ComponentOf<Component_CircleCollider, PhysicsManager, Component_Collider> {
public:
    static constexpr const char* TypeNameValue = "Component_CircleCollider";
};
