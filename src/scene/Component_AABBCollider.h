#pragma once
#include "scene/ComponentOf.h"
#include "scene/Component_Collider.h"

class PhysicsManager;

// An axis-aligned box collider.
class Component_AABBCollider : public ComponentOf<Component_AABBCollider, PhysicsManager, Component_Collider> {
public:
    static constexpr const char* TypeNameValue = "Component_AABBCollider";
};
