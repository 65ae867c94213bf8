#pragma once
#include "core/Vector.h"
#include "ecs/ComponentOf.h"

class PhysicsManager;

// Makes its entity move under 2D physics.
class Component_Rigidbody : public ComponentOf<Component_Rigidbody, PhysicsManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Rigidbody";

    // Base keys, then "invMass", "elasticity" and "invDragFactor".
    void ToJson(Json::Value& object) const override;
    void FromJson(const Json::Value& object) override;
    // Stores the owner, makes sure the entity has a transform, registers with PhysicsManager
    // (which makes the entity's circle collider, else its box collider, dynamic) and links that
    // collider to itself.
    void SetEntity(Entity entity) override;
    // Base part, then invMass, elasticity and invDragFactor; velocity and force are not copied.
    void CopyFrom(Component& source) override;
    // A new body with invMass, elasticity and invDragFactor copied, nothing else.
    std::unique_ptr<Component> Clone() override;
    // Zero velocity and force; PhysicsManager drops a destroyed entity from its body list itself,
    // and a collider finds its body through its entity, so no link outlives the body.
    void Detach() override;

    Vector2 velocity;
    Vector2 force;
    float invMass = 1.0f;
    float elasticity = 1.0f;
    float invDragFactor = 0.97f;
};
