/*
 * Ties a 2D body to its entity, the physics manager and one collider, clones its tuning fields and
 * resets its motion.
 */
#include "scene/Component_Rigidbody.h"

#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/EntityTransform.h"

void Component_Rigidbody::SetEntity(Entity entity) {
    owner = entity;
    // Called for its side effect of attaching a missing transform; the result is not needed.
    EntityTransform(entity);
    if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->AddRigidbody(this);
    // Only one collider is linked: with both present the circle wins and the box's flag is left
    // alone.
    if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(entity))
        circle->linkedToBody = true;
    else if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(entity))
        box->linkedToBody = true;
}

std::unique_ptr<Component> Component_Rigidbody::Clone() {
    auto clone = std::make_unique<Component_Rigidbody>();
    FieldList::Copy(*clone, *this);
    return clone;
}

void Component_Rigidbody::Detach() {
    owner = NoEntity;
    velocity = Vector2Zero;
    force = Vector2Zero;
}
