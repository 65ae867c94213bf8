/*
 * Keeps a box collider's world corners in step with its centre and half extents when it is built
 * as a probe, attached or copied. Only attaching files the box with PhysicsManager here.
 */
#include "scene/Component_AABBCollider.h"

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/EntityTransform.h"

Component_AABBCollider::Component_AABBCollider(Vector2 worldCentre, float width, float height)
    : halfWidth(width / 2.0f), halfHeight(height / 2.0f) {
    centre = worldCentre;
    isTrigger = true;
    min = {centre.x - halfWidth, centre.y - halfHeight};
    max = {centre.x + halfWidth, centre.y + halfHeight};
}

void Component_AABBCollider::SetEntity(Entity entity) {
    const bool dynamic = ColliderSetEntity(entity);
    Component_Transform& transform = EntityTransform(entity);
    const Vector3 scale = WorldScale(transform);
    // The world scale is the full box size and replaces earlier half extents: scale (4, 2) at
    // position (10, 5) gives min (8, 4) and max (12, 6).
    halfWidth = 0.5f * scale.x;
    halfHeight = 0.5f * scale.y;
    const Vector3 p = WorldPosition(&transform);
    min = {p.x - halfWidth, p.y - halfHeight};
    max = {p.x + halfWidth, p.y + halfHeight};
    if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->AddCollider(this, dynamic);
}

void Component_AABBCollider::CopyFrom(Component& source) {
    ComponentOf::CopyFrom(source);
    CentreAfterCopy();
    // Needs the copied half extents and the recomputed centre, so it comes last.
    min = {centre.x - halfWidth, centre.y - halfHeight};
    max = {centre.x + halfWidth, centre.y + halfHeight};
}

void Component_AABBCollider::Detach() { ColliderDetach(); }
