#pragma once
// Base of the two collider types: the shape's offset and world centre, its layer and trigger flag,
// whether it moves with its entity's rigid body, and the partners of the trigger overlaps in
// progress.
//
// Partners are entity ids, one set per partner kind (circle or box, static or dynamic list): an
// entity has at most one collider of each shape, so the kind and the id name the partner collider,
// and no set has to follow a collider when its component array moves it. A contact that has begun
// and not ended is recorded on both sides; PhysicsManager takes a destroyed entity's colliders out
// of their partners' sets. Moving a collider takes its partner sets and leaves the source's empty.
#include <array>
#include <unordered_set>

#include "core/Vector.h"
#include "ecs/Component.h"

class Component_Rigidbody;

class Component_Collider : public Component {
public:
    enum PartnerKind { StaticCircle = 0, StaticBox = 1, DynamicCircle = 2, DynamicBox = 3, PartnerKinds = 4 };
    using PartnerSet = std::unordered_set<Entity>;
    // The kind of a collider of this shape on the static or the dynamic list.
    static constexpr PartnerKind KindOf(bool circle, bool dynamic) {
        return circle ? (dynamic ? DynamicCircle : StaticCircle) : (dynamic ? DynamicBox : StaticBox);
    }
    static constexpr bool IsCircleKind(int kind) { return kind == StaticCircle || kind == DynamicCircle; }
    static constexpr bool IsDynamicKind(int kind) { return kind == DynamicCircle || kind == DynamicBox; }

    explicit Component_Collider(InternedName typeName) : Component(typeName) {}
    // The probe form: never attached; a trigger at the given world centre.
    Component_Collider(InternedName typeName, Vector2 worldCentre) : Component(typeName), centre(worldCentre), isTrigger(true) {}
    Component_Collider(const Component_Collider&) = delete;
    Component_Collider& operator=(const Component_Collider&) = delete;
    Component_Collider& operator=(Component_Collider&& other) noexcept;
    ~Component_Collider() override;

    // The concrete colliders read, write and copy the collider fields (ColliderFields), then their
    // own.
    void ToJson(Json::Value& object) const override = 0;
    void FromJson(const Json::Value& object) override = 0;

    // Whether this is a circle (else a box): with the owner, it names this collider in partner sets.
    virtual bool IsCircle() const = 0;

    // Removes this collider from each partner's sets (no events) and empties its own.
    void LeavePartners();

    // The entity's rigid body when this collider moves with it (it is on a dynamic list), else null.
    Component_Rigidbody* Body() const;

    Vector2 colliderOffset;
    Vector2 centre;  // world centre: transform world position (x, y) + colliderOffset
    // Set when the collider is linked to its entity's rigid body (a dynamic collider).
    bool linkedToBody = false;
    int layer = 0;
    bool isTrigger = false;
    std::array<PartnerSet, PartnerKinds> partners;

protected:
    // The fields every collider stores and copies, first in each collider's field list; the centre
    // is not stored (CentreAfterCopy recomputes it), nor are the partners and the body link.
    template <class V>
    static void ColliderFields(V& v) {
        v("colliderOffset", &Component_Collider::colliderOffset);
        v("isTrigger", &Component_Collider::isTrigger);
        v("layer", &Component_Collider::layer);
    }
    // Owner, transform (attached first when missing), centre from the world position, and the link
    // to the entity's rigid body when it has one. Returns whether it has one.
    bool ColliderSetEntity(Entity entity);
    // After a copy: the centre from this collider's transform (the offset alone when unattached).
    void CentreAfterCopy();
    // Owner NoEntity, no partners (the slot's own sets only: it may hold a moved entity's
    // leftovers), no rigid-body link.
    void ColliderDetach();
};

// The entity's collider of the given kind's shape (the collider a partner set of that kind names,
// or a list of that kind holds); null when it has none.
Component_Collider* PartnerCollider(Entity entity, int kind);
