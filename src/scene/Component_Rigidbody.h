#pragma once
#include "core/Vector.h"
#include "scene/ComponentOf.h"

class Component_Transform;
class PhysicsManager;

// Makes its entity move under 2D physics.
class Component_Rigidbody : public ComponentOf<Component_Rigidbody, PhysicsManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Rigidbody";

    // Stores the owner, caches its transform and links itself into the entity's circle collider,
    // or else its box collider.
    void SetEntity(Entity entity) override;

    Vector2 velocity;
    Component_Transform* transform = nullptr;
};
