#pragma once
// A fresh ECS with helpers that place circle and box colliders, with or without a rigid body.
#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

class PhysicsTest : public EcsTest {
public:
    static PhysicsManager& Physics() { return *GetSystem<PhysicsManager>(); }

    static Entity MakeEntity(Vector2 position) {
        const Entity e = CreateEntity();
        Component_Transform& t = AddComponent<Component_Transform>(e);
        t.position = {position.x, position.y, 0.0f};
        t.dirty = true;
        return e;
    }

    // A circle of the radius at the position; with a body (invMass 1, no drag) when dynamic.
    static Entity Circle(Vector2 position, float radius, bool dynamic = false, int layer = 0, bool trigger = false) {
        const Entity e = MakeEntity(position);
        Attach<Component_CircleCollider>(e, dynamic, layer, trigger).radius = radius;
        return e;
    }

    // A box of the half extents centred at the position; with a body when dynamic.
    static Entity Box(Vector2 position, Vector2 half, bool dynamic = false, int layer = 0, bool trigger = false) {
        const Entity e = MakeEntity(position);
        Component_AABBCollider& b = Attach<Component_AABBCollider>(e, dynamic, layer, trigger);
        b.halfWidth = half.x;
        b.halfHeight = half.y;
        b.min = {position.x - half.x, position.y - half.y};
        b.max = {position.x + half.x, position.y + half.y};
        return e;
    }

    template <class C>
    static C& Attach(Entity e, bool dynamic, int layer, bool trigger) {
        if (dynamic) Body(e);
        C& collider = AddComponent<C>(e);
        collider.layer = layer;
        collider.isTrigger = trigger;
        return collider;
    }

    static Component_Rigidbody& Body(Entity e) {
        Component_Rigidbody& body = AddComponent<Component_Rigidbody>(e);
        body.invDragFactor = 1.0f;
        return body;
    }

    static Vector3 Position(Entity e) {
        const Matrix4 world = GetSystem<TransformManager>()->GetWorldMatrix(GetComponent<Component_Transform>(e));
        return {world.m[12], world.m[13], world.m[14]};
    }
};
