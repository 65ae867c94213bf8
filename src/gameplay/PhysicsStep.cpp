// The fixed step of PhysicsManager: integration, then the collision passes over the listed
// colliders, each testing the pairs the broad phase picks (or, as the every-pair reference, every
// pair) and resolving the pass's solid contacts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsShapes.h"
#include "gameplay/PhysicsStepData.h"
#include "scene/Component_Rigidbody.h"
#include "scene/WithShape.h"

namespace physics_step {
namespace {

// The fixed step's length at time scale 1: 1/60 as a 32-bit float.
constexpr float FixedStep = 0.016666668f;

// Lists the kind's colliders of the physics system, with their bodies and activity.
void Gather(const PhysicsManager& physics, Kind kind, std::vector<Listed>& out) {
    out.clear();
    out.reserve(physics.colliders[kind].size());
    WithKindShape(kind, [&](auto shape) {
        using C = typename decltype(shape)::type;
        for (const Entity e : physics.colliders[kind])
            if (C* collider = TryGetComponent<C>(e)) out.push_back({collider, collider->Body(), physics.IsActive(e), -1});
    });
}

// Fills the entity-to-index map of each list (all -1 between steps).
void IndexLists(StepData& s) {
    for (const Kind kind : Kinds) {
        std::vector<std::int32_t>& indexOf = s.indexOf[kind];
        if (indexOf.size() != Limits::MaxEntities) indexOf.assign(Limits::MaxEntities, -1);
        const std::vector<Listed>& list = s.listed[kind];
        for (std::size_t i = 0; i < list.size(); ++i) indexOf[list[i].collider->owner] = static_cast<std::int32_t>(i);
    }
}

// Returns the maps to all -1.
void UnindexLists(StepData& s) {
    for (const Kind kind : Kinds)
        for (const Listed& listed : s.listed[kind]) s.indexOf[kind][listed.collider->owner] = -1;
}

// The shape tests on the components, outer collider first: the contact's normal points towards
// the outer collider's body for two circles or two boxes, towards the circle's body for circle
// and box.
bool Test(Component_CircleCollider& a, Component_CircleCollider& b, ShapeContact* contact) {
    return CircleVsCircle(a, b, contact);
}
bool Test(Component_AABBCollider& a, Component_AABBCollider& b, ShapeContact* contact) { return BoxVsBox(a, b, contact); }
bool Test(Component_CircleCollider& circle, Component_AABBCollider& box, ShapeContact* contact) {
    return CircleVsBox(box, circle, contact);
}
bool Test(Component_AABBCollider& box, Component_CircleCollider& circle, ShapeContact* contact) {
    return CircleVsBox(box, circle, contact);
}
bool TestColliders(Component_Collider& a, Component_Collider& b, ShapeContact* contact) {
    return WithShape(a, [&](auto& shapeA) { return WithShape(b, [&](auto& shapeB) { return Test(shapeA, shapeB, contact); }); });
}

// One pair of the pass, A the collider of the outer loop (always dynamic), B the inner one;
// `overlaps(contact)` is the pair's shape test (on the components, or on the pass shapes).
template <class Overlaps>
void HandlePair(StepData& s, Kind kindA, std::size_t i, Kind kindB, std::size_t j, Overlaps overlaps) {
    PhysicsManager& physics = *s.physics;
    const Listed& outer = s.listed[kindA][i];
    const Listed& inner = s.listed[kindB][j];
    Component_Collider& a = *outer.collider;
    Component_Collider& b = *inner.collider;
    if (!outer.active) {
        if (a.isTrigger) physics.ClearContacts(a);
        return;
    }
    if (!inner.active) {
        if (b.isTrigger) physics.ClearContacts(b);
        return;
    }
    if (a.isTrigger && b.isTrigger) return;
    if (!physics.LayersInteract(a.layer, b.layer)) return;
    const bool solid = !a.isTrigger && !b.isTrigger;
    ShapeContact contact;
    const bool overlap = overlaps(solid ? &contact : nullptr);
    if (!solid) return RecordTriggerPair(physics, a, kindA, b, kindB, overlap);
    if (!overlap) return;
    // The contact bodies: the circle's first for a circle and a box.
    const bool swap = !Component_Collider::IsCircleKind(kindA) && Component_Collider::IsCircleKind(kindB);
    physics.AddContact(swap ? inner.body : outer.body, swap ? outer.body : inner.body, contact.penetration, contact.normal);
    physics.collisionEvents.Emplace(a.owner, b.owner);
}

// A candidate pair of two solid colliders (the common case), on the pass shapes: the shape test
// and, when they overlap, the contact and the collision event.
void HandleSolidPair(StepData& s, std::uint32_t outerSlot, std::uint32_t innerSlot, std::uint8_t& collided) {
    PassShapes& p = s.shapes;
    const PassShapes::SlotShape& a = p.slotShapes[outerSlot];
    const PassShapes::SlotShape& b = p.slotShapes[innerSlot];
    if ((a.meetsLayers & b.layerBit) == 0) return;
    ShapeContact contact;
    if (!TestSlots(a, b, &contact)) return;
    // Written field by field: the contact's values stay in registers.
    PassShapes::SolidContact& out = p.solidContacts[p.solidContactCount++];
    out.penetration = contact.penetration;
    out.normal.x = contact.normal.x;
    out.normal.y = contact.normal.y;
    // The contact bodies: the circle's first for a circle and a box.
    const bool swap = !a.circle && b.circle;
    out.a = swap ? b.bodyActor : a.bodyActor;
    out.b = swap ? a.bodyActor : b.bodyActor;
    if (collided == 0) {
        collided = 1;
        s.physics->collisionEvents.Emplace(a.owner, b.owner);
    }
}

BroadPhaseStep BroadPhaseOf(StepData& s) { return {s.broad, s.listed, s.indexOf, s.shapes}; }
PassShapesStep PassShapesOf(StepData& s) { return {s.shapes, s.listed, *s.physics}; }

// Lists the inactive triggers that the test of every pair meets in a pass (StepData::inactiveTriggers).
void ListInactiveTriggers(StepData& s) {
    s.inactiveTriggers.clear();
    std::array<std::size_t, KindCount> firstActive{};
    for (const Kind kind : Kinds) {
        const std::vector<Listed>& list = s.listed[kind];
        std::size_t& i = firstActive[kind];
        while (i < list.size() && !list[i].active) ++i;
    }
    for (const Kind kind : Kinds) {
        const std::vector<Listed>& list = s.listed[kind];
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i].active && list[i].collider->isTrigger && MetInPass(s.listed, firstActive, kind, i))
                s.inactiveTriggers.push_back(list[i].collider);
    }
}

} // namespace
} // namespace physics_step

PhysicsManager::PhysicsManager() = default;
PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::AddContact(Component_Rigidbody* a, Component_Rigidbody* b, float penetration, Vector2 normal) {
    CollisionManifold contact;
    contact.penetration = penetration;
    contact.normal = normal;
    contact.a = a;
    contact.b = b;
    contacts.push_back(contact);
}

void PhysicsManager::Integrate(float dt) {
    for (const Entity e : bodies) {
        if (!IsActive(e)) continue;
        Component_Rigidbody* body = TryGetComponent<Component_Rigidbody>(e);
        Component_Transform* t = transformManager_->Find(e);
        if (!body || !t) continue;
        body->velocity.x += body->force.x * body->invMass + gravity.x * dt;
        body->velocity.y += gravity.y * dt + body->force.y * body->invMass;
        body->force = Vector2Zero;
        MoveInWorld(*transformManager_, *t, {body->velocity.x * dt, body->velocity.y * dt});
        body->velocity.x *= body->invDragFactor;
        body->velocity.y *= body->invDragFactor;
    }
}

void PhysicsManager::RunPass(StepData& step) {
    using namespace physics_step;
    if (pairSearch == PairSearch::BroadPhase) {
        PlaceDynamicShapes(PassShapesOf(step), *transformManager_);
        TestCandidatePairs(step);
        ResolveSolidContacts(PassShapesOf(step), *transformManager_);
    } else {
        for (const Kind kind : {Kind::DynamicCircle, Kind::DynamicBox})
            for (const Listed& listed : step.listed[kind]) PlaceShape(*listed.collider);
        TestEveryPairReference(step);
    }
    for (CollisionManifold& contact : contacts) contact.Resolve(*transformManager_);
    contacts.clear();
}

void PhysicsManager::TestEveryPairReference(StepData& step) {
    using namespace physics_step;
    for (const PassSection& section : PassSections) {
        const std::size_t outerCount = step.listed[section.outer].size();
        for (std::size_t i = 0; i < outerCount; ++i)
            for (std::uint32_t n = 0; n < section.inners; ++n) {
                const Kind kind = section.inner[n];
                const std::size_t innerCount = step.listed[kind].size();
                for (std::size_t j = kind == section.outer ? i + 1 : 0; j < innerCount; ++j)
                    HandlePair(step, section.outer, i, kind, j, [&](ShapeContact* contact) {
                        return TestColliders(*step.listed[section.outer][i].collider, *step.listed[kind][j].collider,
                                             contact);
                    });
            }
    }
}

void PhysicsManager::TestCandidatePairs(StepData& step) {
    using namespace physics_step;
    // A pair the candidates leave out has no effect in the pass: its colliders' bounds are apart
    // (the widened bounds held them when the candidates were found, and nothing has drifted out
    // since), so they do not overlap; they were not partners then, and only candidate pairs have
    // become partners since, so nothing exits; and neither is inactive, since inactive colliders
    // take part in no pair and their clearing is done here first.
    for (Component_Collider* trigger : step.inactiveTriggers) ClearContacts(*trigger);
    RefreshCandidates(BroadPhaseOf(step));

    BroadPhase& broad = step.broad;
    const std::vector<std::uint32_t>& live = broad.live.places;
    const std::size_t liveCount = broad.live.count;
    if (step.shapes.solidContacts.size() < liveCount) step.shapes.solidContacts.resize(liveCount);
    for (std::size_t n = 0; n < liveCount; ++n) {
        const std::size_t k = live[n];
        const std::uint32_t outerSlot = broad.candidates.slots[k][0], innerSlot = broad.candidates.slots[k][1];
        if (!step.shapes.slotShapes[outerSlot].trigger && !step.shapes.slotShapes[innerSlot].trigger) {
            HandleSolidPair(step, outerSlot, innerSlot, broad.candidates.collided[k]);
            continue;
        }
        const KeySides sides = Sides(broad.candidates.keys[k]);
        HandlePair(step, static_cast<Kind>(sides.outerKind), sides.i, static_cast<Kind>(sides.innerKind), sides.j,
                   [&step, outerSlot, innerSlot](ShapeContact* contact) {
                       return TestSlots(step.shapes.slotShapes[outerSlot], step.shapes.slotShapes[innerSlot], contact);
                   });
    }
}

void PhysicsManager::FixedUpdate() {
    Simulate();
    DispatchEvents();
}

void PhysicsManager::Simulate() {
    using namespace physics_step;
    if (!transformManager_ || !gComponentManager) return;
    const float dt = FixedStep * TimeScale;
    Integrate(dt);
    if (!step_) step_ = std::make_unique<StepData>();
    StepData& step = *step_;
    const bool broadPhase = pairSearch == PairSearch::BroadPhase;
    step.physics = this;
    std::fill(step.broad.candidates.collided.begin(), step.broad.candidates.collided.end(), 0);
    for (const Kind kind : Kinds) Gather(*this, kind, step.listed[kind]);
    IndexLists(step);
    if (broadPhase)
        KeepOrDropCandidates(BroadPhaseOf(step));
    else
        step.broad.candidates.found = false;
    PlaceStaticShapes();
    LayOutSlots(PassShapesOf(step));
    if (broadPhase) {
        SetPassShapes(PassShapesOf(step), *transformManager_);
        ListInactiveTriggers(step);
    }
    for (int pass = 0; pass < CollisionPassesPerStep; ++pass) RunPass(step);
    if (broadPhase) StorePassShapes(PassShapesOf(step), *transformManager_);
    UnindexLists(step);
}

void PhysicsManager::DispatchEvents() {
    if (!step_) step_ = std::make_unique<StepData>();
    physics_step::DeliverEvents(*this, step_->events);
}
