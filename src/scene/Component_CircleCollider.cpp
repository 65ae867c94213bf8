#include "scene/Component_CircleCollider.h"

#include <algorithm>

#include "core/Json.h"
#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/EntityTransform.h"

void Component_CircleCollider::ToJson(Json::Value& object) const {
    ColliderToJson(object);
    object["radius"] = radius;
}

void Component_CircleCollider::FromJson(const Json::Value& object) {
    ColliderFromJson(object);
    radius = ReadJsonNumber<float>(object, "radius");
}

void Component_CircleCollider::SetEntity(Entity entity) {
    const bool dynamic = ColliderSetEntity(entity);
    const Vector3 scale = WorldScale(EntityTransform(entity));
    radius = 0.5f * std::max({scale.x, scale.y, scale.z});
    if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->AddCollider(this, dynamic);
}

void Component_CircleCollider::CopyFrom(Component& source) {
    const Component_CircleCollider& from = SourceAs<Component_CircleCollider>(source);
    ColliderCopyFrom(source, from);
    radius = from.radius;
}

void Component_CircleCollider::Detach() { ColliderDetach(); }
