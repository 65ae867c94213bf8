/*
 * Keeps a collider's world centre, its rigid-body link and its sets of overlap partners in step
 * while it is attached, copied, moved and detached. Partners are looked up by entity id and kind
 * when needed, so no pointer to another collider is held. LeavePartners edits both sides of a
 * contact, whereas ColliderDetach empties only its own sets.
 */
#include "scene/Component_Collider.h"

#include <utility>

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"
#include "scene/EntityTransform.h"

namespace {

Vector2 CentreOf(Entity entity, Vector2 offset) {
    const Vector3 p = WorldPosition(gComponentManager ? TryGetComponent<Component_Transform>(entity) : nullptr);
    return {p.x + offset.x, p.y + offset.y};
}

} // namespace

Component_Collider* PartnerCollider(Entity entity, int kind) {
    if (!gComponentManager) return nullptr;
    if (Component_Collider::IsCircleKind(kind)) return TryGetComponent<Component_CircleCollider>(entity);
    return TryGetComponent<Component_AABBCollider>(entity);
}

Component_Collider::~Component_Collider() = default;

Component_Collider& Component_Collider::operator=(Component_Collider&& other) noexcept {
    Component::operator=(other);
    colliderOffset = other.colliderOffset;
    centre = other.centre;
    linkedToBody = other.linkedToBody;
    layer = other.layer;
    isTrigger = other.isTrigger;
    for (int kind = 0; kind < PartnerKinds; ++kind) {
        partners[kind] = std::move(other.partners[kind]);
        // A moved-from set is valid but its contents are unspecified, so the source is emptied
        // explicitly.
        other.partners[kind].clear();
    }
    return *this;
}

Component_Rigidbody* Component_Collider::Body() const {
    if (!linkedToBody || owner == NoEntity || !gComponentManager) return nullptr;
    return TryGetComponent<Component_Rigidbody>(owner);
}

void Component_Collider::LeavePartners() {
    // Both sets of this collider's shape: the partner may have filed it while it was on the other
    // list.
    const int ownKinds[2] = {KindOf(IsCircle(), false), KindOf(IsCircle(), true)};
    // Must run before the sets are cleared, since they hold the only record of which partners to
    // visit.
    for (int kind = 0; kind < PartnerKinds; ++kind)
        for (const Entity partner : partners[kind])
            if (Component_Collider* other = PartnerCollider(partner, kind); other && other != this)
                for (const int own : ownKinds) other->partners[own].erase(owner);
    for (PartnerSet& set : partners) set.clear();
}

bool Component_Collider::ColliderSetEntity(Entity entity) {
    owner = entity;
    // Called for its effect: CentreOf only looks the transform up and does not attach one.
    EntityTransform(entity);
    centre = CentreOf(entity, colliderOffset);
    const bool hasBody = TryGetComponent<Component_Rigidbody>(entity) != nullptr;
    // Only ever set here; ColliderDetach clears it.
    if (hasBody) linkedToBody = true;
    return hasBody;
}

void Component_Collider::CentreAfterCopy() {
    centre = owner == NoEntity ? colliderOffset : CentreOf(owner, colliderOffset);
}

void Component_Collider::ColliderDetach() {
    owner = NoEntity;
    for (PartnerSet& set : partners) set.clear();
    linkedToBody = false;
}
