// The physics natives: the rigid-body and collider calls of the C# class Template, and the casts
// of the class Physics. Entities are checked (in range, living, with the component); a miss does
// nothing and answers the zero vector, false, 0 or a cast that hit nothing. Vectors arrive by
// reference; a null reference or a non-finite value changes nothing.
#include <cmath>
#include <cstdint>

#include <mono/metadata/object.h>

#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"

namespace {

bool IsTrue(MonoBoolean value) { return (value & 0xFF) != 0; }

Component_Rigidbody* Body(Entity entity) { return FindForScript<Component_Rigidbody>(entity); }

// The collider the trigger calls act on: the box when the entity has one, else its circle.
Component_Collider* TriggerCollider(Entity entity) {
    if (Component_AABBCollider* box = FindForScript<Component_AABBCollider>(entity)) return box;
    return FindForScript<Component_CircleCollider>(entity);
}

void Internal_PhysicsSetRigidBodyVelocity(Entity entity, const Vector2* velocity) {
    Component_Rigidbody* body = Body(entity);
    if (body && Usable(velocity)) body->velocity = *velocity;
}

Vector2 Internal_PhysicsGetRigidBodyVelocity(Entity entity) {
    const Component_Rigidbody* body = Body(entity);
    return body ? body->velocity : Vector2Zero;
}

void Internal_PhysicsSetIsTrigger(Entity entity, MonoBoolean value) {
    if (Component_Collider* collider = TriggerCollider(entity)) collider->isTrigger = IsTrue(value);
}

MonoBoolean Internal_PhysicsGetIsTrigger(Entity entity) {
    const Component_Collider* collider = TriggerCollider(entity);
    return collider && collider->isTrigger;
}

void Internal_PhysicsAddForce(Entity entity, const Vector2* force) {
    Component_Rigidbody* body = Body(entity);
    if (!body || !Usable(force)) return;
    body->force.x += force->x;
    body->force.y += force->y;
}

void Internal_PhysicsSetRadiusComponentCircleCollider(Entity entity, float radius) {
    Component_CircleCollider* circle = FindForScript<Component_CircleCollider>(entity);
    if (circle && std::isfinite(radius)) circle->radius = radius;
}

float Internal_PhysicsGetRadiusComponentCircleCollider(Entity entity) {
    const Component_CircleCollider* circle = FindForScript<Component_CircleCollider>(entity);
    return circle ? circle->radius : 0.0f;
}

void Internal_PhysicsSetDragFactor(Entity entity, float drag) {
    Component_Rigidbody* body = Body(entity);
    if (body && std::isfinite(drag)) body->invDragFactor = 1.0f - drag;
}

// A layer names one bit of the mask by its low five bits.
std::uint32_t LayerMask(std::int32_t layer) { return 1u << (static_cast<std::uint32_t>(layer) & 31u); }

RayCastResult RayCast(const Vector2* from, const Vector2* to, MonoBoolean includeTriggers, std::uint32_t mask) {
    const PhysicsManager* physics = GetSystem<PhysicsManager>();
    if (!physics || !from || !to) return RayCastResult{};
    return physics->RayCast(*from, *to, IsTrue(includeTriggers), mask);
}

RayCastResult SphereCast(const Vector2* from, const Vector2* to, float radius, MonoBoolean includeTriggers,
                         std::uint32_t mask) {
    const PhysicsManager* physics = GetSystem<PhysicsManager>();
    if (!physics || !from || !to) return RayCastResult{};
    return physics->SphereCast(*from, *to, radius, IsTrue(includeTriggers), mask);
}

RayCastResult Internal_PhysicsRayCast(const Vector2* from, const Vector2* to, MonoBoolean includeTriggers,
                                      std::int32_t layer) {
    return RayCast(from, to, includeTriggers, LayerMask(layer));
}

RayCastResult Internal_PhysicsRayCastMask(const Vector2* from, const Vector2* to, MonoBoolean includeTriggers,
                                          std::int32_t mask) {
    return RayCast(from, to, includeTriggers, static_cast<std::uint32_t>(mask));
}

RayCastResult Internal_PhysicsSphereCast(const Vector2* from, const Vector2* to, float radius,
                                         MonoBoolean includeTriggers, std::int32_t layer) {
    return SphereCast(from, to, radius, includeTriggers, LayerMask(layer));
}

RayCastResult Internal_PhysicsSphereCastMask(const Vector2* from, const Vector2* to, float radius,
                                             MonoBoolean includeTriggers, std::int32_t mask) {
    return SphereCast(from, to, radius, includeTriggers, static_cast<std::uint32_t>(mask));
}

} // namespace

void RegisterPhysicsCalls() {
    WithScriptClass("Physics", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_PhysicsRayCast);
        ENGINE_NATIVE(c, Internal_PhysicsRayCastMask);
        ENGINE_NATIVE(c, Internal_PhysicsSphereCast);
        ENGINE_NATIVE(c, Internal_PhysicsSphereCastMask);
    });
    WithScriptClass("Template", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_PhysicsSetRigidBodyVelocity);
        ENGINE_NATIVE(c, Internal_PhysicsGetRigidBodyVelocity);
        ENGINE_NATIVE(c, Internal_PhysicsSetIsTrigger);
        ENGINE_NATIVE(c, Internal_PhysicsGetIsTrigger);
        ENGINE_NATIVE(c, Internal_PhysicsAddForce);
        ENGINE_NATIVE(c, Internal_PhysicsSetRadiusComponentCircleCollider);
        ENGINE_NATIVE(c, Internal_PhysicsGetRadiusComponentCircleCollider);
        ENGINE_NATIVE(c, Internal_PhysicsSetDragFactor);
    });
}
