#pragma once
#include "scene/Component.h"

class Component_Rigidbody;
class Component_Transform;

// Base of the two collider types.
class Component_Collider : public Component {
public:
    explicit Component_Collider(InternedName typeName) : Component(typeName) {}

    // Stores the owner, caches its transform and, when the entity has one, its rigid body.
    void SetEntity(Entity entity) override;
    // Unowned, with no rigid-body link.
    void Detach() override;

    Component_Transform* transform = nullptr;
    Component_Rigidbody* rigidbody = nullptr;
};
