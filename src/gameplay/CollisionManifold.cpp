#include "gameplay/CollisionManifold.h"

#include <algorithm>
#include <cmath>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_Rigidbody.h"

namespace {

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
