#pragma once
#include "core/Vector.h"
#include "ecs/ComponentOf.h"

class PhysicsManager;

// Makes its entity move under 2D physics.
class Component_Rigidbody : public ComponentOf<Component_Rigidbody, PhysicsManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Rigidbody";

    // Stored and copied; velocity and force are neither.
    template <class V>
    static void Fields(V& v) {
        v("invMass", &Component_Rigidbody::invMass);
        v("elasticity", &Component_Rigidbody::elasticity);
        v("invDragFactor", &Component_Rigidbody::invDragFactor);
    }
    // Stores the owner, makes sure the entity has a transform, registers with PhysicsManager
    // (which makes the entity's circle collider, else its box collider, dynamic) and links that
    // collider to itself.
    void SetEntity(Entity entity) override;
    // A new body with the fields copied, nothing else (not the base part).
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
