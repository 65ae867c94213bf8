#include "scene/Component_Rigidbody.h"

#include "ecs/Component_Transform.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/EntityTransform.h"

void Component_Rigidbody::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["invMass"] = invMass;
    object["elasticity"] = elasticity;
    object["invDragFactor"] = invDragFactor;
}

void Component_Rigidbody::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    invMass = object["invMass"].asFloat();
    elasticity = object["elasticity"].asFloat();
    invDragFactor = object["invDragFactor"].asFloat();
}

void Component_Rigidbody::SetEntity(Entity entity) {
    owner = entity;
    if (PhysicsManager* physics = FindPhysicsManager()) physics->AddRigidbody(this);
    transform = &EntityTransform(entity);
    if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(entity))
        circle->rigidbody = this;
    else if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(entity))
        box->rigidbody = this;
}

void Component_Rigidbody::CopyFrom(Component& source) {
    const Component_Rigidbody& from = SourceAs<Component_Rigidbody>(source);
    Component::CopyFrom(source);
    invMass = from.invMass;
    elasticity = from.elasticity;
    invDragFactor = from.invDragFactor;
}

std::unique_ptr<Component> Component_Rigidbody::Clone() {
    auto clone = std::make_unique<Component_Rigidbody>();
    clone->invMass = invMass;
    clone->elasticity = elasticity;
    clone->invDragFactor = invDragFactor;
    return clone;
}

void Component_Rigidbody::UnlinkColliders() {
    if (owner == NoEntity || !gComponentManager) return;
    if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(owner))
        if (circle->rigidbody == this) circle->rigidbody = nullptr;
    if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(owner))
        if (box->rigidbody == this) box->rigidbody = nullptr;
}

void Component_Rigidbody::Detach() {
    UnlinkColliders();
    owner = NoEntity;
    velocity = Vector2Zero;
    force = Vector2Zero;
    if (PhysicsManager* physics = FindPhysicsManager()) physics->RemoveRigidbody(this);
}
