#pragma once
// One contact between two solid colliders, and its response.
#include <algorithm>
#include <cmath>

#include "core/Vector.h"
#include "gameplay/PhysicsLanes.h"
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

// The collision passes of a fixed step (PhysicsManager): each tests the pairs and resolves the
// solid contacts it finds.
inline constexpr int CollisionPassesPerStep = 8;
// The response's constants: a lasting contact is resolved once per pass, so each impulse counts
// its share of the step; penetration beyond the slop is corrected by the fraction per pass.
inline constexpr float ImpulseScale = 1.0f / CollisionPassesPerStep;
static_assert(ImpulseScale * CollisionPassesPerStep == 1.0f, "the passes' shares of an impulse make it whole, exactly");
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

// The response of contacts, lane by lane (PhysicsLanes.h): one side of each as its lanes, the
// contact's depth and normal (from B towards A, need not be unit length), and what the response
// does, as RespondToContact describes. A side applies when it changes; only then are its amounts
// meaningful (the others are worked out all the same and dropped).
template <class F>
struct ContactSideLanes {
    F velocityX, velocityY, mass, invMass, elasticity;
};
template <class F>
struct ContactResponse {
    using Mask = decltype(F() < F());
    Mask appliesA, appliesB;
    F normalX, normalY;  // made unit length when not zero
    F forceAX, forceAY, moveAX, moveAY, forceBX, forceBY, moveBX, moveBY;
};
template <class F>
ForceInline ContactResponse<F> ContactResponseOf(const ContactSideLanes<F>& a, const ContactSideLanes<F>& b, F penetration,
                                            F normalX, F normalY) {
    using namespace physics_lanes;
    using Mask = typename ContactResponse<F>::Mask;
    ContactResponse<F> r;
    const F massSum = a.mass + b.mass;
    const Mask responds = !(massSum <= F(0.0f));
    const F rvx = b.velocityX - a.velocityX, rvy = b.velocityY - a.velocityY;
    const F dot = normalX * rvx + normalY * rvy;
    const F e = Min(a.elasticity, b.elasticity);
    const F j = dot * -(F(1.0f) + e) / (a.invMass + b.invMass);
    const F lengthSquared = normalX * normalX + normalY * normalY;
    const Mask unit = lengthSquared != F(0.0f);
    const F length = Sqrt(lengthSquared);
    r.normalX = Select(unit, normalX / length, normalX);
    r.normalY = Select(unit, normalY / length, normalY);
    const F scale = F(ImpulseScale) * j;
    const F impulseX = r.normalX * scale, impulseY = r.normalY * scale;
    const F c = F(CorrectionFraction) * Max(penetration - F(PenetrationSlop), F(0.0f));
    const F correctionX = r.normalX * c, correctionY = r.normalY * c;
    // An immovable A leaves only B to respond, and an immovable B only A; else both share by mass.
    // A lone side's amounts are the impulse times its mass (A's negated) and the whole correction
    // (B's negated): a factor of 1 or -1 in the shared amounts' place gives them exactly.
    const Mask onlyB = a.mass == F(0.0f);
    const Mask onlyA = (!onlyB) & (b.mass == F(0.0f));
    const F sA = a.mass / massSum, sB = b.mass / massSum;
    const F forceShareA = Select(onlyA, F(-1.0f), -sB), moveShareA = Select(onlyA, F(1.0f), sB);
    const F forceShareB = Select(onlyB, F(1.0f), sA), moveShareB = Select(onlyB, F(-1.0f), -sA);
    r.forceAX = impulseX * forceShareA * a.mass;
    r.forceAY = impulseY * forceShareA * a.mass;
    r.moveAX = correctionX * moveShareA;
    r.moveAY = correctionY * moveShareA;
    r.forceBX = impulseX * forceShareB * b.mass;
    r.forceBY = impulseY * forceShareB * b.mass;
    r.moveBX = correctionX * moveShareB;
    r.moveBY = correctionY * moveShareB;
    r.appliesA = responds & !onlyB;
    r.appliesB = responds & !onlyA;
    return r;
}

// The response of a contact between two sides (see CollisionManifold::Resolve): each side that
// changes is handed to `apply(side, force, move)` (side 0 is A, 1 is B; A first) with the amount
// to add to its force and the offset to move it by. `normal` is made unit length when it is not
// zero and a side changes.
template <class Apply>
inline void RespondToContact(const ContactSide& a, const ContactSide& b, float penetration, Vector2& normal,
                             Apply&& apply) {
    const ContactResponse<float> r =
        ContactResponseOf<float>({a.velocity.x, a.velocity.y, a.mass, a.invMass, a.elasticity},
                                 {b.velocity.x, b.velocity.y, b.mass, b.invMass, b.elasticity}, penetration, normal.x, normal.y);
    if (!r.appliesA && !r.appliesB) return;
    normal = {r.normalX, r.normalY};
    if (r.appliesA) apply(0, Vector2{r.forceAX, r.forceAY}, Vector2{r.moveAX, r.moveAY});
    if (r.appliesB) apply(1, Vector2{r.forceBX, r.forceBY}, Vector2{r.moveBX, r.moveBY});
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

    // Adds an impulse-derived amount (ImpulseScale of the impulse: the step resolves a lasting
    // contact once per pass) to each movable body's force, which the next step's integration
    // turns into velocity, and pushes the bodies apart at once by CorrectionFraction of the
    // penetration beyond PenetrationSlop, split in inverse proportion to their masses. Velocities
    // are not touched. A body whose inverse mass is not positive and finite is immovable, like a
    // collider without a body: it gets neither force nor correction, and two immovable sides
    // change nothing.
    void Resolve(TransformManager& transforms);
};
