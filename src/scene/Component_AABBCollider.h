#pragma once
#include "core/Vector.h"
#include "ecs/ComponentOf.h"
#include "scene/Component_Collider.h"

class PhysicsManager;

// An axis-aligned box collider. min and max are the box's world corners.
class Component_AABBCollider : public ComponentOf<Component_AABBCollider, PhysicsManager, Component_Collider> {
public:
    static constexpr const char* TypeNameValue = "Component_AABBCollider";

    Component_AABBCollider() = default;
    // A never-attached trigger probe of the given size around a world centre.
    Component_AABBCollider(Vector2 worldCentre, float width, float height);

    // The collider fields, then the half extents; the corners are not stored (a copy recomputes
    // them).
    template <class V>
    static void Fields(V& v) {
        ColliderFields(v);
        v("halfWidth", &Component_AABBCollider::halfWidth);
        v("halfHeight", &Component_AABBCollider::halfHeight);
    }
    // The collider part; half extents from the world scale, corners around the world position;
    // filed on PhysicsManager's dynamic box list when the entity has a rigid body, else static.
    void SetEntity(Entity entity) override;
    // The fields; centre and corners around it recomputed.
    void CopyFrom(Component& source) override;
    bool IsCircle() const override { return false; }
    // The collider part; PhysicsManager drops a destroyed entity from its lists itself.
    void Detach() override;

    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    Vector2 min;
    Vector2 max;
};
