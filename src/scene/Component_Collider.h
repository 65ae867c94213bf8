#pragma once
// Base of the two collider types: the shape's offset and world centre, its layer and trigger flag,
// the rigid body of its entity, and the partners of the trigger overlaps in progress.
//
// The four partner sets are chosen by the partner's kind (circle or box, static or dynamic list).
// A contact that has begun and not ended is recorded on both sides. The sets hold addresses of
// component-array slots and own nothing; PhysicsManager re-points them when an array moves a
// collider. Moving a collider takes its partner sets and leaves the source's empty.
#include <array>
#include <unordered_set>

#include "core/Vector.h"
#include "scene/Component.h"

class Component_Rigidbody;
class Component_Transform;

class Component_Collider : public Component {
public:
    enum PartnerKind { StaticCircle = 0, StaticBox = 1, DynamicCircle = 2, DynamicBox = 3, PartnerKinds = 4 };
    using PartnerSet = std::unordered_set<Component_Collider*>;

    explicit Component_Collider(InternedName typeName) : Component(typeName) {}
    // The probe form: never attached; a trigger at the given world centre.
    Component_Collider(InternedName typeName, Vector2 worldCentre) : Component(typeName), centre(worldCentre), isTrigger(true) {}
    Component_Collider(const Component_Collider&) = delete;
    Component_Collider& operator=(const Component_Collider&) = delete;
    Component_Collider& operator=(Component_Collider&& other) noexcept;
    ~Component_Collider() override;

    // The concrete colliders write and read the collider keys, then their own.
    void ToJson(Json::Value& object) const override = 0;
    void FromJson(const Json::Value& object) override = 0;

    // Puts (owner, partner's owner) into PhysicsManager's exit set for every partner, removes this
    // collider from each partner's sets, and empties its own four sets.
    virtual void ClearContacts();

    // Removes this collider from each partner's sets (no events) and empties its own.
    void LeavePartners();
    // Every partner's entry naming this collider names `to` instead.
    void RepointPartners(Component_Collider* to);

    Component_Transform* transform = nullptr;
    Vector2 colliderOffset;
    Vector2 centre;  // world centre: transform world position (x, y) + colliderOffset
    Component_Rigidbody* rigidbody = nullptr;
    int layer = 0;
    bool isTrigger = false;
    std::array<PartnerSet, PartnerKinds> partners;

protected:
    // Base keys, then "colliderOffset", "isTrigger" and "layer".
    void ColliderToJson(Json::Value& object) const;
    void ColliderFromJson(const Json::Value& object);
    // Owner, transform (attached first when missing), centre from the world position, and the
    // entity's rigid body when it has one. Returns whether it has one.
    bool ColliderSetEntity(Entity entity);
    // Base part, then colliderOffset, isTrigger and layer; centre from this collider's transform.
    void ColliderCopyFrom(Component& source, const Component_Collider& from);
    // Owner NoEntity, out of every partner's sets, no rigid-body link.
    void ColliderDetach();
};
