#pragma once
#include "ecs/ComponentOf.h"
#include "scene/Component_Collider.h"

class PhysicsManager;

// A circle collider.
class Component_CircleCollider : public ComponentOf<Component_CircleCollider, PhysicsManager, Component_Collider> {
public:
    static constexpr const char* TypeNameValue = "Component_CircleCollider";

    // The collider fields, then the radius.
    template <class V>
    static void Fields(V& v) {
        ColliderFields(v);
        v("radius", &Component_CircleCollider::radius);
    }
    // The collider part; radius := half the largest world-scale component; filed on
    // PhysicsManager's dynamic circle list when the entity has a rigid body, else static.
    void SetEntity(Entity entity) override;
    // The fields; the centre recomputed.
    void CopyFrom(Component& source) override;
    bool IsCircle() const override { return true; }
    // The collider part; PhysicsManager drops a destroyed entity from its lists itself.
    void Detach() override;

    float radius = 1.0f;
};
