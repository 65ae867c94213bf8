/*
 * Sizes a circle from its entity's world scale and files it with the physics manager.
 */
#include "scene/Component_CircleCollider.h"

#include <algorithm>

#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/EntityTransform.h"

void Component_CircleCollider::SetEntity(Entity entity) {
    const bool dynamic = ColliderSetEntity(entity);
    const Vector3 scale = WorldScale(EntityTransform(entity));
    // Replaces a radius read earlier: a world scale of (2, 3, 1) gives 0.5 * 3 = 1.5.
    radius = 0.5f * std::max({scale.x, scale.y, scale.z});
    if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->AddCollider(this, dynamic);
}

void Component_CircleCollider::CopyFrom(Component& source) {
    ComponentOf::CopyFrom(source);
    CentreAfterCopy();
}

void Component_CircleCollider::Detach() { ColliderDetach(); }
