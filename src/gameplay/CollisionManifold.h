#pragma once
// One contact between two solid colliders, and its response.
#include "core/Vector.h"

class Component_Rigidbody;
class Component_Transform;
class TransformManager;

// The world position physics reads: the translation of the transform's up-to-date world matrix.
// A root's is its position exactly (translation, rotation and scale leave it unchanged), so a root
// is read without recomputing its matrix.
Vector3 PhysicsWorldPosition(TransformManager& transforms, Component_Transform& t);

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

// What one contact does, to be applied in this order: A's force, B's force, A's move, B's move
// (each only when its flag is set).
struct ContactResponse {
    Vector2 forceA, forceB, moveA, moveB;
    bool changesA = false, changesB = false;
};
// The response of a contact between two sides (see CollisionManifold::Resolve); `normal` is made
// unit length when it is not zero.
ContactResponse RespondToContact(const ContactSide& a, const ContactSide& b, float penetration, Vector2& normal);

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
