#include "gameplay/CollisionManifold.h"

#include <algorithm>
#include <cmath>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_Rigidbody.h"

namespace {

constexpr float ImpulseScale = 0.125f;
constexpr float PenetrationSlop = 0.03f;
constexpr float CorrectionFraction = 0.6f;

// Moves the body's entity by `offset` in x and y (its world position read now).
void Move(TransformManager& transforms, const Component_Rigidbody& body, Vector2 offset) {
    Component_Transform* t = transforms.Find(body.owner);
    if (!t) return;
    const Vector3 p = PhysicsWorldPosition(transforms, *t);
    transforms.SetGlobalPosition(*t, {p.x + offset.x, p.y + offset.y, p.z});
}

void AddForce(Component_Rigidbody& body, Vector2 amount) {
    body.force.x += amount.x;
    body.force.y += amount.y;
}

} // namespace

ContactSide ReadContactSide(const Component_Rigidbody* body) {
    ContactSide side;
    if (!body) return side;
    side.velocity = body->velocity;
    side.elasticity = body->elasticity;
    const float mass = 1.0f / body->invMass;
    if (body->invMass > 0.0f && std::isfinite(mass)) {
        side.mass = mass;
        side.invMass = body->invMass;
    }
    return side;
}

ContactResponse RespondToContact(const ContactSide& a, const ContactSide& b, float penetration, Vector2& normal) {
    ContactResponse response;
    if (a.mass + b.mass <= 0.0f) return response;
    const Vector2 rv = b.velocity - a.velocity;
    const float dot = normal.x * rv.x + normal.y * rv.y;
    const float e = std::min(a.elasticity, b.elasticity);
    const float j = dot * -(1.0f + e) / (a.invMass + b.invMass);
    const float lengthSquared = LengthSquared(normal);
    if (lengthSquared != 0.0f) {
        const float length = std::sqrt(lengthSquared);
        normal = {normal.x / length, normal.y / length};
    }
    const Vector2 impulse = normal * (ImpulseScale * j);
    const float c = CorrectionFraction * std::max(penetration - PenetrationSlop, 0.0f);
    const Vector2 correction = normal * c;
    if (a.mass == 0.0f) {
        response.changesB = true;
        response.forceB = impulse * b.mass;
        response.moveB = correction * -1.0f;
    } else if (b.mass == 0.0f) {
        response.changesA = true;
        response.forceA = impulse * -a.mass;
        response.moveA = correction;
    } else {
        const float sA = a.mass / (a.mass + b.mass);
        const float sB = b.mass / (a.mass + b.mass);
        response.changesA = response.changesB = true;
        response.forceA = impulse * -sB * a.mass;
        response.forceB = impulse * sA * b.mass;
        response.moveA = correction * sB;
        response.moveB = correction * -sA;
    }
    return response;
}

Vector3 PhysicsWorldPosition(TransformManager& transforms, Component_Transform& t) {
    if (t.parent == NoEntity || !t.parentTransform) return t.position;
    transforms.UpdateWorldMatrix(t);
    return {t.world.m[12], t.world.m[13], t.world.m[14]};
}

void CollisionManifold::Resolve(TransformManager& transforms) {
    if (!a && !b) return;
    const ContactSide sideA = ReadContactSide(a), sideB = ReadContactSide(b);
    velocityA = sideA.velocity;
    velocityB = sideB.velocity;
    massA = sideA.mass;
    massB = sideB.mass;
    invMassA = sideA.invMass;
    invMassB = sideB.invMass;
    elasticityA = sideA.elasticity;
    elasticityB = sideB.elasticity;
    const ContactResponse response = RespondToContact(sideA, sideB, penetration, normal);
    if (response.changesA) AddForce(*a, response.forceA);
    if (response.changesB) AddForce(*b, response.forceB);
    if (response.changesA) Move(transforms, *a, response.moveA);
    if (response.changesB) Move(transforms, *b, response.moveB);
}
