#pragma once
#include "core/Vector.h"
#include "scene/ComponentOf.h"

class Component_Transform;
class PhysicsManager;

// Makes its entity move under 2D physics.
class Component_Rigidbody : public ComponentOf<Component_Rigidbody, PhysicsManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Rigidbody";

    // Base keys, then "invMass", "elasticity" and "invDragFactor".
    void ToJson(Json::Value& object) const override;
    void FromJson(const Json::Value& object) override;
    // Stores the owner, registers with PhysicsManager (which makes the entity's circle collider,
    // else its box collider, dynamic), caches the transform (attached first when missing) and
    // links itself into that collider.
    void SetEntity(Entity entity) override;
    // Base part, then invMass, elasticity and invDragFactor; velocity and force are not copied.
    void CopyFrom(Component& source) override;
    // A new body with invMass, elasticity and invDragFactor copied, nothing else.
    std::unique_ptr<Component> Clone() override;
    // Zero velocity and force, off PhysicsManager's body list, and no collider links to it.
    void Detach() override;

    // Unlinks the colliders of this body's owner that link to it.
    void UnlinkColliders();

    Vector2 velocity;
    Vector2 force;
    float invMass = 1.0f;
    float elasticity = 1.0f;
    float invDragFactor = 0.97f;
    Component_Transform* transform = nullptr;
};
