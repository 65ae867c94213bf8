// The fixed step of PhysicsManager: integration, the eight collision passes and the delivery of
// the step's events to the scripts.
#include <utility>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"
#include "scripting/MonoSystem.h"

namespace {

// The fixed step's length at time scale 1: 1/60 as a 32-bit float.
constexpr float FixedStep = 0.016666668f;
// Collision passes per step.
constexpr int PassCount = 8;

using Kind = Component_Collider::PartnerKind;

// A listed collider as the passes see it: the component (which does not move while the passes
// run: no script runs before the events are delivered) and its entity's activity in this system.
template <class C>
struct Listed {
    C* collider;
    bool active;
};

} // namespace

struct PhysicsManager::StepShapes {
    std::vector<Listed<Component_CircleCollider>> staticCircles, dynamicCircles;
    std::vector<Listed<Component_AABBCollider>> staticBoxes, dynamicBoxes;
};

namespace {

template <class C>
void Gather(const PhysicsManager& physics, const std::vector<Entity>& list, std::vector<Listed<C>>& out) {
    out.clear();
    out.reserve(list.size());
    for (const Entity e : list)
        if (C* collider = TryGetComponent<C>(e)) out.push_back({collider, physics.IsActive(e)});
}

// The outcome of one candidate pair: the shape test with the contact bodies.
struct PairTest {
    bool overlap;
    ShapeContact contact;
    Component_Rigidbody* a;
    Component_Rigidbody* b;
};

// The contact bodies of a pair (first towards which the normal points), not yet tested.
PairTest Between(const Component_Collider& first, const Component_Collider& second) {
    return PairTest{false, ShapeContact{}, first.Body(), second.Body()};
}

PairTest Test(Component_CircleCollider& a, Component_CircleCollider& b, bool wantContact) {
    PairTest t = Between(a, b);
    t.overlap = CircleVsCircle(a, b, wantContact ? &t.contact : nullptr);
    return t;
}

PairTest Test(Component_AABBCollider& a, Component_AABBCollider& b, bool wantContact) {
    PairTest t = Between(a, b);
    t.overlap = BoxVsBox(a, b, wantContact ? &t.contact : nullptr);
    return t;
}

// Circle against box, whichever is the outer collider: the contact runs from the box's body to
// the circle's.
PairTest Test(Component_CircleCollider& circle, Component_AABBCollider& box, bool wantContact) {
    PairTest t = Between(circle, box);
    t.overlap = CircleVsBox(box, circle, wantContact ? &t.contact : nullptr);
    return t;
}

PairTest Test(Component_AABBCollider& box, Component_CircleCollider& circle, bool wantContact) {
    return Test(circle, box, wantContact);
}

// One candidate pair, A the collider of the outer loop (always dynamic), B the inner one.
template <class CA, class CB>
void HandlePair(PhysicsManager& physics, Listed<CA>& outer, Kind kindA, Listed<CB>& inner, Kind kindB) {
    CA& a = *outer.collider;
    CB& b = *inner.collider;
    if (!outer.active) {
        if (a.isTrigger) a.ClearContacts();
        return;
    }
    if (!inner.active) {
        if (b.isTrigger) b.ClearContacts();
        return;
    }
    if (a.isTrigger && b.isTrigger) return;
    if (!physics.LayersInteract(a.layer, b.layer)) return;
    const bool solid = !a.isTrigger && !b.isTrigger;
    const PairTest t = Test(a, b, solid);
    Component_Collider::PartnerSet& aPartners = a.partners[kindB];
    if (t.overlap) {
        if (solid) {
            physics.AddContact(t.a, t.b, t.contact.penetration, t.contact.normal);
            physics.collisionEvents.Emplace(a.owner, b.owner);
        } else if (aPartners.count(b.owner) != 0) {
            physics.stayEvents.Emplace(a.owner, b.owner);
        } else {
            aPartners.insert(b.owner);
            b.partners[kindA].insert(a.owner);
            physics.enterEvents.Emplace(a.owner, b.owner);
        }
    } else if (!solid && aPartners.erase(b.owner) != 0) {
        b.partners[kindA].erase(a.owner);
        physics.exitEvents.Emplace(a.owner, b.owner);
    }
}

// Each collider of `outer` against each of `inner`; with `later`, only against those after it
// (both lists are then the same).
template <class CA, class CB>
void Section(PhysicsManager& physics, std::vector<Listed<CA>>& outer, Kind kindA, std::vector<Listed<CB>>& inner,
             Kind kindB, std::size_t i) {
    for (std::size_t j = 0; j < inner.size(); ++j) HandlePair(physics, outer[i], kindA, inner[j], kindB);
}

template <class C>
void LaterSection(PhysicsManager& physics, std::vector<Listed<C>>& list, Kind kind, std::size_t i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) HandlePair(physics, list[i], kind, list[j], kind);
}

} // namespace

Vector2 PhysicsManager::WorldCentre(const Component_Collider& collider) const {
    Component_Transform* t = transformManager_ ? transformManager_->Find(collider.owner) : nullptr;
    Vector2 p;
    if (t) {
        transformManager_->UpdateWorldMatrix(*t);
        p = {t->world.m[12], t->world.m[13]};
    }
    return p + collider.colliderOffset;
}

void PhysicsManager::UpdateCircleCentre(Component_CircleCollider& circle) { circle.centre = WorldCentre(circle); }

void PhysicsManager::UpdateAABBBounds(Component_AABBCollider& box) {
    box.centre = WorldCentre(box);
    box.min = {box.centre.x - box.halfWidth, box.centre.y - box.halfHeight};
    box.max = {box.centre.x + box.halfWidth, box.centre.y + box.halfHeight};
}

void PhysicsManager::PlaceStaticShapes() {
    for (const Entity e : staticCircles)
        if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(e)) UpdateCircleCentre(*circle);
    for (const Entity e : staticBoxes)
        if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(e)) UpdateAABBBounds(*box);
}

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
        transformManager_->UpdateWorldMatrix(*t);
        const float* m = t->world.m;
        transformManager_->SetGlobalPosition(*t, {m[12] + body->velocity.x * dt, m[13] + body->velocity.y * dt, m[14]});
        body->velocity.x *= body->invDragFactor;
        body->velocity.y *= body->invDragFactor;
    }
}

void PhysicsManager::RunPass(StepShapes& shapes) {
    for (auto& circle : shapes.dynamicCircles) UpdateCircleCentre(*circle.collider);
    for (auto& box : shapes.dynamicBoxes) UpdateAABBBounds(*box.collider);
    PhysicsManager& self = *this;
    for (std::size_t i = 0; i < shapes.dynamicCircles.size(); ++i)
        Section(self, shapes.dynamicCircles, Kind::DynamicCircle, shapes.staticCircles, Kind::StaticCircle, i);
    for (std::size_t i = 0; i < shapes.dynamicCircles.size(); ++i)
        Section(self, shapes.dynamicCircles, Kind::DynamicCircle, shapes.staticBoxes, Kind::StaticBox, i);
    for (std::size_t i = 0; i < shapes.dynamicBoxes.size(); ++i) {
        Section(self, shapes.dynamicBoxes, Kind::DynamicBox, shapes.staticCircles, Kind::StaticCircle, i);
        Section(self, shapes.dynamicBoxes, Kind::DynamicBox, shapes.staticBoxes, Kind::StaticBox, i);
    }
    for (std::size_t i = 0; i < shapes.dynamicCircles.size(); ++i) {
        LaterSection(self, shapes.dynamicCircles, Kind::DynamicCircle, i);
        Section(self, shapes.dynamicCircles, Kind::DynamicCircle, shapes.dynamicBoxes, Kind::DynamicBox, i);
    }
    for (std::size_t i = 0; i < shapes.dynamicBoxes.size(); ++i) LaterSection(self, shapes.dynamicBoxes, Kind::DynamicBox, i);
    for (CollisionManifold& contact : contacts) contact.Resolve(*transformManager_);
    contacts.clear();
}

void PhysicsManager::FixedUpdate() {
    Simulate();
    DispatchEvents();
}

void PhysicsManager::Simulate() {
    if (!transformManager_ || !gComponentManager) return;
    const float dt = FixedStep * TimeScale;
    Integrate(dt);
    StepShapes shapes;
    Gather(*this, staticCircles, shapes.staticCircles);
    Gather(*this, staticBoxes, shapes.staticBoxes);
    Gather(*this, dynamicCircles, shapes.dynamicCircles);
    Gather(*this, dynamicBoxes, shapes.dynamicBoxes);
    PlaceStaticShapes();
    for (int pass = 0; pass < PassCount; ++pass) RunPass(shapes);
}

void PhysicsManager::DispatchEvents() {
    // A script may destroy entities (a map reload destroys them all) or create new ones that take
    // freed ids: a pair is delivered only while both of its entities are the ones the step saw.
    struct Pending {
        EntityPair pair;
        std::uint32_t firstGeneration, secondGeneration;
    };
    using Deliver = void (MonoSystem::*)(Entity, Entity);
    const std::pair<EntityPairSet*, Deliver> batches[] = {{&enterEvents, &MonoSystem::OnTriggerEnter},
                                                          {&stayEvents, &MonoSystem::OnTriggerUpdate},
                                                          {&exitEvents, &MonoSystem::OnTriggerExit},
                                                          {&collisionEvents, &MonoSystem::OnCollision}};
    if (!gEntityManager) return;
    const EntityManager& entities = *gEntityManager;
    std::vector<Pending> pending[4];
    for (int k = 0; k < 4; ++k) {
        for (const EntityPair& pair : *batches[k].first)
            pending[k].push_back({pair, entities.Generation(pair.first), entities.Generation(pair.second)});
        batches[k].first->clear();
    }
    if (!scripts_) return;
    const auto same = [](Entity e, std::uint32_t generation) {
        return IsLivingEntity(e) && ECS::Entities().Generation(e) == generation;
    };
    for (int k = 0; k < 4; ++k) {
        const Deliver deliver = batches[k].second;
        for (const Pending& p : pending[k]) {
            if (!same(p.pair.first, p.firstGeneration) || !same(p.pair.second, p.secondGeneration)) continue;
            ((*scripts_).*deliver)(p.pair.first, p.pair.second);
            if (!same(p.pair.first, p.firstGeneration) || !same(p.pair.second, p.secondGeneration)) continue;
            ((*scripts_).*deliver)(p.pair.second, p.pair.first);
        }
    }
}
