#include "scene/Component_Rigidbody.h"

#include "core/Json.h"
#include "ecs/ECS.h"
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
    invMass = ReadJsonNumber<float>(object, "invMass");
    elasticity = ReadJsonNumber<float>(object, "elasticity");
    invDragFactor = ReadJsonNumber<float>(object, "invDragFactor");
}

void Component_Rigidbody::SetEntity(Entity entity) {
    owner = entity;
    EntityTransform(entity);
    if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->AddRigidbody(this);
    if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(entity))
        circle->linkedToBody = true;
    else if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(entity))
        box->linkedToBody = true;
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

void Component_Rigidbody::Detach() {
    owner = NoEntity;
    velocity = Vector2Zero;
    force = Vector2Zero;
}
