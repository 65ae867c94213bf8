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

struct Side {
    Vector2 velocity;
    float mass = 0.0f;
    float invMass = 0.0f;
    float elasticity = 1.0f;
};

// A present body's values; it is movable when 1 / invMass is a positive finite mass.
Side Read(const Component_Rigidbody* body) {
    Side side;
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

Vector3 PhysicsWorldPosition(TransformManager& transforms, Component_Transform& t) {
    if (t.parent == NoEntity || !t.parentTransform) return t.position;
    transforms.UpdateWorldMatrix(t);
    return {t.world.m[12], t.world.m[13], t.world.m[14]};
}

void CollisionManifold::Resolve(TransformManager& transforms) {
    if (!a && !b) return;
    const Side sideA = Read(a), sideB = Read(b);
    velocityA = sideA.velocity;
    velocityB = sideB.velocity;
    massA = sideA.mass;
    massB = sideB.mass;
    invMassA = sideA.invMass;
    invMassB = sideB.invMass;
    elasticityA = sideA.elasticity;
    elasticityB = sideB.elasticity;
    if (massA + massB <= 0.0f) return;

    const Vector2 rv = velocityB - velocityA;
    const float dot = normal.x * rv.x + normal.y * rv.y;
    const float e = std::min(elasticityA, elasticityB);
    const float j = dot * -(1.0f + e) / (invMassA + invMassB);
    const float lengthSquared = LengthSquared(normal);
    if (lengthSquared != 0.0f) {
        const float length = std::sqrt(lengthSquared);
        normal = {normal.x / length, normal.y / length};
    }
    const Vector2 impulse = normal * (ImpulseScale * j);
    const float c = CorrectionFraction * std::max(penetration - PenetrationSlop, 0.0f);
    const Vector2 correction = normal * c;

    if (massA == 0.0f) {
        AddForce(*b, impulse * massB);
        Move(transforms, *b, correction * -1.0f);
    } else if (massB == 0.0f) {
        AddForce(*a, impulse * -massA);
        Move(transforms, *a, correction);
    } else {
        const float sA = massA / (massA + massB);
        const float sB = massB / (massA + massB);
        AddForce(*a, impulse * -sB * massA);
        AddForce(*b, impulse * sA * massB);
        Move(transforms, *a, correction * sB);
        Move(transforms, *b, correction * -sA);
    }
}
