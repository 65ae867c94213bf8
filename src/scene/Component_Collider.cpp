#include "scene/Component_Collider.h"

#include <utility>

#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_Rigidbody.h"
#include "scene/EntityTransform.h"

Component_Collider::~Component_Collider() = default;

Component_Collider& Component_Collider::operator=(Component_Collider&& other) noexcept {
    Component::operator=(other);
    transform = other.transform;
    colliderOffset = other.colliderOffset;
    centre = other.centre;
    rigidbody = other.rigidbody;
    layer = other.layer;
    isTrigger = other.isTrigger;
    for (int kind = 0; kind < PartnerKinds; ++kind) {
        partners[kind] = std::move(other.partners[kind]);
        other.partners[kind].clear();
    }
    return *this;
}

void Component_Collider::ClearContacts() {
    if (PhysicsManager* physics = FindPhysicsManager())
        for (const PartnerSet& set : partners)
            for (const Component_Collider* partner : set) physics->exitEvents.Emplace(owner, partner->owner);
    LeavePartners();
}

void Component_Collider::LeavePartners() {
    for (PartnerSet& set : partners)
        for (Component_Collider* partner : set)
            if (partner != this)
                for (PartnerSet& theirs : partner->partners) theirs.erase(this);
    for (PartnerSet& set : partners) set.clear();
}

void Component_Collider::RepointPartners(Component_Collider* to) {
    for (PartnerSet& set : partners)
        for (Component_Collider* partner : set)
            if (partner != this)
                for (PartnerSet& theirs : partner->partners)
                    if (theirs.erase(this) != 0) theirs.insert(to);
}

void Component_Collider::ColliderToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["colliderOffset"] = WriteVector2(colliderOffset);
    object["isTrigger"] = isTrigger;
    object["layer"] = layer;
}

void Component_Collider::ColliderFromJson(const Json::Value& object) {
    Component::FromJson(object);
    colliderOffset = ReadVector2(object["colliderOffset"]);
    isTrigger = object["isTrigger"].asBool();
    layer = object["layer"].asInt();
}

bool Component_Collider::ColliderSetEntity(Entity entity) {
    owner = entity;
    transform = &EntityTransform(entity);
    const Vector3 p = WorldPosition(transform);
    centre = {p.x + colliderOffset.x, p.y + colliderOffset.y};
    Component_Rigidbody* body = TryGetComponent<Component_Rigidbody>(entity);
    if (body) rigidbody = body;
    return body != nullptr;
}

void Component_Collider::ColliderCopyFrom(Component& source, const Component_Collider& from) {
    Component::CopyFrom(source);
    colliderOffset = from.colliderOffset;
    isTrigger = from.isTrigger;
    layer = from.layer;
    const Vector3 p = WorldPosition(transform);
    centre = {p.x + colliderOffset.x, p.y + colliderOffset.y};
}

void Component_Collider::ColliderDetach() {
    owner = NoEntity;
    LeavePartners();
    rigidbody = nullptr;
}
