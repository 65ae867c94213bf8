#pragma once
// One contact between two solid colliders, and its response.
#include <algorithm>
#include <cmath>

#include "core/Vector.h"
#include "gameplay/PhysicsShapes.h"

class Component_Rigidbody;
class Component_Transform;
class TransformManager;

// The world position physics reads: the translation of the transform's up-to-date world matrix.
// A root's is its position exactly (translation, rotation and scale leave it unchanged), so a root
// is read without recomputing its matrix.
Vector3 PhysicsWorldPosition(TransformManager& transforms, Component_Transform& t);
// Moves the transform by `offset` in world x and y (its world position read now, z kept).
void MoveInWorld(TransformManager& transforms, Component_Transform& t, Vector2 offset);

// The response's constants: a lasting contact is resolved once per pass, eight times a step, so
// each impulse counts an eighth; penetration beyond the slop is corrected by the fraction per pass.
inline constexpr float ImpulseScale = 0.125f;
inline constexpr float PenetrationSlop = 0.03f;
inline constexpr float CorrectionFraction = 0.6f;

// One side of a contact as the response reads it: a missing or immovable body has mass and
// inverse mass 0 (and elasticity 1 when missing).
struct ContactSide {
    Vector2 velocity;
    float mass = 0.0f;
    float invMass = 0.0f;
    float elasticity = 1.0f;
};
// The side of a body (null: no body); it is movable when 1 / invMass is a positive finite mass.
ContactSide ReadContactSide(const Component_Rigidbody* body);

// The response of a contact between two sides (see CollisionManifold::Resolve): each side that
// changes is handed to `apply(side, force, move)` (side 0 is A, 1 is B; A first) with the amount
// to add to its force and the offset to move it by. `normal` is made unit length when it is not
// zero.
template <class Apply>
inline void RespondToContact(const ContactSide& a, const ContactSide& b, float penetration, Vector2& normal,
                             Apply&& apply) {
    if (a.mass + b.mass <= 0.0f) return;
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
        apply(1, impulse * b.mass, correction * -1.0f);
    } else if (b.mass == 0.0f) {
        apply(0, impulse * -a.mass, correction);
    } else {
        const float sA = a.mass / (a.mass + b.mass);
        const float sB = b.mass / (a.mass + b.mass);
        apply(0, impulse * -sB * a.mass, correction * sB);
        apply(1, impulse * sA * b.mass, correction * -sA);
    }
}

struct CollisionManifold {
    float penetration = 0.0f;
    Vector2 normal;  // from body B towards body A; need not be unit length
    Component_Rigidbody* a = nullptr;  // null for a collider without a body
    Component_Rigidbody* b = nullptr;
    // Filled by Resolve from the bodies (a missing body: velocity 0, masses 0, elasticity 1).
    Vector2 velocityA, velocityB;
    float massA = 0.0f, massB = 0.0f;
    float invMassA = 0.0f, invMassB = 0.0f;
    float elasticityA = 1.0f, elasticityB = 1.0f;

    // Adds an impulse-derived amount (an eighth of the impulse: the step resolves a lasting
    // contact once per pass, eight times) to each movable body's force, which the next step's
    // integration turns into velocity, and pushes the bodies apart at once by 0.6 of the
    // penetration beyond 0.03, split in inverse proportion to their masses. Velocities are not
    // touched. A body whose inverse mass is not positive and finite is immovable, like a collider
    // without a body: it gets neither force nor correction, and two immovable sides change nothing.
    void Resolve(TransformManager& transforms);
};
