#include "gameplay/CollisionManifold.h"

#include <algorithm>
#include <cmath>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_Rigidbody.h"

namespace {

// Moves the body's entity by `offset` in x and y, when it has a transform.
void Move(TransformManager& transforms, const Component_Rigidbody& body, Vector2 offset) {
    if (Component_Transform* t = transforms.Find(body.owner)) MoveInWorld(transforms, *t, offset);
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

Vector3 PhysicsWorldPosition(TransformManager& transforms, Component_Transform& t) {
    if (t.parent == NoEntity || !t.parentTransform) return t.position;
    transforms.UpdateWorldMatrix(t);
    return {t.world.m[12], t.world.m[13], t.world.m[14]};
}

void MoveInWorld(TransformManager& transforms, Component_Transform& t, Vector2 offset) {
    const Vector3 p = PhysicsWorldPosition(transforms, t);
    transforms.SetGlobalPosition(t, {p.x + offset.x, p.y + offset.y, p.z});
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
    // Each side gets its force and then its move, A first: forces and places are separate sums, so
    // this adds the same amounts in the same order as both forces first, then both moves.
    RespondToContact(sideA, sideB, penetration, normal, [&](int side, Vector2 force, Vector2 move) {
        Component_Rigidbody& body = side == 0 ? *a : *b;
        AddForce(body, force);
        Move(transforms, body, move);
    });
}
