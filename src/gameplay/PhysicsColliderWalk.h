#pragma once
// A walk over PhysicsManager's collider lists that hands each collider over as its own type
// (Component_CircleCollider or Component_AABBCollider), for the code that reads the shapes the
// step last placed: the casts, the box probe, the grid's blocked cells.
#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/WithShape.h"

// The order of the walk: circles before boxes, the static list of each shape first.
inline constexpr Component_Collider::PartnerKind ColliderWalkOrder[] = {
    Component_Collider::StaticCircle, Component_Collider::DynamicCircle, Component_Collider::StaticBox,
    Component_Collider::DynamicBox};

// Calls `visit` with each listed collider, as its own type, in ColliderWalkOrder, until it
// answers true; answers whether it did.
template <class Visit>
bool VisitColliders(const PhysicsManager& physics, Visit visit) {
    for (const Component_Collider::PartnerKind kind : ColliderWalkOrder) {
        const bool stopped = WithKindShape(kind, [&](auto shape) {
            using C = typename decltype(shape)::type;
            for (const Entity e : physics.colliders[kind])
                if (const C* collider = TryGetComponent<C>(e); collider && visit(*collider)) return true;
            return false;
        });
        if (stopped) return true;
    }
    return false;
}

// Whether a box probe overlaps the collider where the step last placed it.
inline bool ProbeOverlaps(const Component_AABBCollider& probe, const Component_CircleCollider& circle) {
    return CircleVsBox(probe, circle, nullptr);
}
inline bool ProbeOverlaps(const Component_AABBCollider& probe, const Component_AABBCollider& box) {
    return BoxVsBox(probe, box, nullptr);
}
