// The fixed step of PhysicsManager: integration, the eight collision passes and the delivery of
// the step's events to the scripts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// The listed colliders of one step, and the broad phase's working data (kept between steps so
// its buffers are reused).
struct PhysicsManager::StepShapes {
    std::vector<Listed<Component_CircleCollider>> staticCircles, dynamicCircles;
    std::vector<Listed<Component_AABBCollider>> staticBoxes, dynamicBoxes;

    // A collider's bounds for the sweep: group is its partner kind, index its place in that list.
    struct Bounds {
        float minX, maxX, minY, maxY;
        std::uint32_t group, index;
    };
    std::vector<Bounds> bounds;
    std::vector<std::uint64_t> keys;
    // Index of each entity in the list of each kind (-1 when not listed there).
    std::array<std::vector<std::int32_t>, Component_Collider::PartnerKinds> indexOf;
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

// Pairs of a pass are ordered as the pass tests them: by section, then by the outer collider's
// index, then by the inner list (sections that test an outer collider against two lists), then by
// the inner collider's index.
enum PassSection : std::uint64_t {
    CirclesOnStaticCircles,  // dynamic circle i, static circle j
    CirclesOnStaticBoxes,    // dynamic circle i, static box j
    BoxesOnStatics,          // dynamic box i; inner 0: static circle j, inner 1: static box j
    CirclesOnDynamics,       // dynamic circle i; inner 0: later dynamic circle j, inner 1: dynamic box j
    BoxesOnLaterBoxes,       // dynamic box i, later dynamic box j
};

std::uint64_t PairKey(std::uint64_t section, std::uint32_t i, std::uint32_t inner, std::uint32_t j) {
    return section << 40 | std::uint64_t{i} << 27 | std::uint64_t{inner} << 26 | j;
}

// The key of the pass's pair between collider a of kind ga and collider b of kind gb; false for
// two static colliders, which the pass never pairs.
bool KeyFor(std::uint32_t ga, std::uint32_t a, std::uint32_t gb, std::uint32_t b, std::uint64_t& key) {
    if (ga < gb) {
        std::swap(ga, gb);
        std::swap(a, b);
    }
    switch (ga * 4 + gb) {
    case Kind::DynamicCircle * 4 + Kind::StaticCircle: key = PairKey(CirclesOnStaticCircles, a, 0, b); return true;
    case Kind::DynamicCircle * 4 + Kind::StaticBox: key = PairKey(CirclesOnStaticBoxes, a, 0, b); return true;
    case Kind::DynamicBox * 4 + Kind::StaticCircle: key = PairKey(BoxesOnStatics, a, 0, b); return true;
    case Kind::DynamicBox * 4 + Kind::StaticBox: key = PairKey(BoxesOnStatics, a, 1, b); return true;
    case Kind::DynamicCircle * 4 + Kind::DynamicCircle:
        key = PairKey(CirclesOnDynamics, std::min(a, b), 0, std::max(a, b));
        return true;
    case Kind::DynamicBox * 4 + Kind::DynamicCircle: key = PairKey(CirclesOnDynamics, b, 1, a); return true;
    case Kind::DynamicBox * 4 + Kind::DynamicBox:
        key = PairKey(BoxesOnLaterBoxes, std::min(a, b), 0, std::max(a, b));
        return true;
    default: return false;
    }
}

using Bounds = PhysicsManager::StepShapes::Bounds;

// Bounds that contain every point the shape tests can find overlapping (whatever the signs of the
// extents), widened against rounding; false for a shape that is not finite (its tests never
// overlap).
bool MakeBounds(Vector2 centre, float halfX, float halfY, std::uint32_t group, std::uint32_t index, Bounds& out) {
    const float ex = std::fabs(halfX), ey = std::fabs(halfY);
    const float margin = 1e-5f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + ex + ey);
    out = {centre.x - ex - margin, centre.x + ex + margin, centre.y - ey - margin, centre.y + ey + margin, group, index};
    return std::isfinite(out.minX) && std::isfinite(out.maxX) && std::isfinite(out.minY) && std::isfinite(out.maxY);
}

template <class C>
void AddBounds(const std::vector<Listed<C>>& list, Kind kind, std::vector<Bounds>& out) {
    Bounds b;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].active) continue;
        const C& c = *list[i].collider;
        bool finite;
        if constexpr (std::is_same_v<C, Component_CircleCollider>)
            finite = MakeBounds(c.centre, c.radius, c.radius, kind, static_cast<std::uint32_t>(i), b);
        else
            finite = MakeBounds(c.centre, c.halfWidth, c.halfHeight, kind, static_cast<std::uint32_t>(i), b);
        if (finite) out.push_back(b);
    }
}

bool ActiveAt(const PhysicsManager::StepShapes& s, std::uint32_t kind, std::size_t j) {
    switch (kind) {
    case Kind::StaticCircle: return s.staticCircles[j].active;
    case Kind::StaticBox: return s.staticBoxes[j].active;
    case Kind::DynamicCircle: return s.dynamicCircles[j].active;
    default: return s.dynamicBoxes[j].active;
    }
}

// Fills the entity-to-index map of the list (all -1 between steps).
template <class C>
void IndexList(const std::vector<Listed<C>>& list, std::vector<std::int32_t>& indexOf) {
    if (indexOf.size() != Limits::MaxEntities) indexOf.assign(Limits::MaxEntities, -1);
    for (std::size_t i = 0; i < list.size(); ++i) indexOf[list[i].collider->owner] = static_cast<std::int32_t>(i);
}

// Returns the map to all -1.
template <class C>
void UnindexList(const std::vector<Listed<C>>& list, std::vector<std::int32_t>& indexOf) {
    for (const Listed<C>& listed : list) indexOf[listed.collider->owner] = -1;
}

template <class C>
std::size_t FirstActive(const std::vector<Listed<C>>& list) {
    std::size_t i = 0;
    while (i < list.size() && !list[i].active) ++i;
    return i;
}

template <class C, class Met>
void ClearInactiveTriggers(std::vector<Listed<C>>& list, Met met) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].active && list[i].collider->isTrigger && met(i)) list[i].collider->ClearContacts();
}

// The pairs of colliders in contact that were recorded before (a trigger overlap in progress):
// tested whatever their bounds, since their parting is an exit.
template <class C>
void AddPartnerKeys(const std::vector<Listed<C>>& list, Kind kind, PhysicsManager::StepShapes& shapes) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].active) continue;
        const auto& partners = list[i].collider->partners;
        for (std::uint32_t k = 0; k < Component_Collider::PartnerKinds; ++k)
            for (const Entity p : partners[k]) {
                const std::int32_t j = shapes.indexOf[k][p];
                std::uint64_t key;
                if (j >= 0 && ActiveAt(shapes, k, static_cast<std::size_t>(j)) &&
                    KeyFor(kind, static_cast<std::uint32_t>(i), k, static_cast<std::uint32_t>(j), key))
                    shapes.keys.push_back(key);
            }
    }
}

} // namespace

PhysicsManager::PhysicsManager() = default;
PhysicsManager::~PhysicsManager() = default;

Vector2 PhysicsManager::WorldCentre(const Component_Collider& collider) const {
    Component_Transform* t = transformManager_ ? transformManager_->Find(collider.owner) : nullptr;
    Vector2 p;
    if (t) {
        const Vector3 world = PhysicsWorldPosition(*transformManager_, *t);
        p = {world.x, world.y};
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
        const Vector3 p = PhysicsWorldPosition(*transformManager_, *t);
        transformManager_->SetGlobalPosition(*t, {p.x + body->velocity.x * dt, p.y + body->velocity.y * dt, p.z});
        body->velocity.x *= body->invDragFactor;
        body->velocity.y *= body->invDragFactor;
    }
}

void PhysicsManager::RunPass(StepShapes& shapes) {
    for (auto& circle : shapes.dynamicCircles) UpdateCircleCentre(*circle.collider);
    for (auto& box : shapes.dynamicBoxes) UpdateAABBBounds(*box.collider);
    if (useBroadPhase)
        TestCandidatePairs(shapes);
    else
        TestAllPairs(shapes);
    for (CollisionManifold& contact : contacts) contact.Resolve(*transformManager_);
    contacts.clear();
}

void PhysicsManager::TestAllPairs(StepShapes& shapes) {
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
}

void PhysicsManager::TestCandidatePairs(StepShapes& shapes) {
    // A pair the candidates leave out has no effect in the pass: its colliders' bounds are apart,
    // so they do not overlap; they were not partners, so nothing exits; and neither is inactive,
    // since inactive colliders take part in no pair and their clearing is done here first.
    const std::size_t nSC = shapes.staticCircles.size(), nSB = shapes.staticBoxes.size();
    const std::size_t nDC = shapes.dynamicCircles.size(), nDB = shapes.dynamicBoxes.size();
    const std::size_t firstDC = FirstActive(shapes.dynamicCircles), firstDB = FirstActive(shapes.dynamicBoxes);
    const bool anyActiveDynamic = firstDC < nDC || firstDB < nDB;
    const auto staticMet = [&](std::size_t) { return anyActiveDynamic; };
    ClearInactiveTriggers(shapes.staticCircles, staticMet);
    ClearInactiveTriggers(shapes.staticBoxes, staticMet);
    ClearInactiveTriggers(shapes.dynamicCircles,
                          [&](std::size_t i) { return nSC + nSB + (nDC - i - 1) + nDB > 0 || firstDC < i; });
    ClearInactiveTriggers(shapes.dynamicBoxes,
                          [&](std::size_t i) { return nSC + nSB + (nDB - i - 1) > 0 || firstDC < nDC || firstDB < i; });

    std::vector<Bounds>& bounds = shapes.bounds;
    bounds.clear();
    AddBounds(shapes.staticCircles, Kind::StaticCircle, bounds);
    AddBounds(shapes.staticBoxes, Kind::StaticBox, bounds);
    AddBounds(shapes.dynamicCircles, Kind::DynamicCircle, bounds);
    AddBounds(shapes.dynamicBoxes, Kind::DynamicBox, bounds);
    std::sort(bounds.begin(), bounds.end(), [](const Bounds& a, const Bounds& b) { return a.minX < b.minX; });
    std::vector<std::uint64_t>& keys = shapes.keys;
    keys.clear();
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const Bounds& a = bounds[k];
        for (std::size_t m = k + 1; m < bounds.size() && bounds[m].minX <= a.maxX; ++m) {
            const Bounds& b = bounds[m];
            std::uint64_t key;
            if (b.minY <= a.maxY && a.minY <= b.maxY && KeyFor(a.group, a.index, b.group, b.index, key))
                keys.push_back(key);
        }
    }
    AddPartnerKeys(shapes.dynamicCircles, Kind::DynamicCircle, shapes);
    AddPartnerKeys(shapes.dynamicBoxes, Kind::DynamicBox, shapes);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    PhysicsManager& self = *this;
    for (const std::uint64_t key : keys) {
        const std::uint64_t section = key >> 40;
        const std::size_t i = (key >> 27) & 0x1FFFu, j = key & 0x3FFFFFFu;
        const bool second = ((key >> 26) & 1u) != 0;
        switch (section) {
        case CirclesOnStaticCircles:
            HandlePair(self, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.staticCircles[j], Kind::StaticCircle);
            break;
        case CirclesOnStaticBoxes:
            HandlePair(self, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.staticBoxes[j], Kind::StaticBox);
            break;
        case BoxesOnStatics:
            if (second)
                HandlePair(self, shapes.dynamicBoxes[i], Kind::DynamicBox, shapes.staticBoxes[j], Kind::StaticBox);
            else
                HandlePair(self, shapes.dynamicBoxes[i], Kind::DynamicBox, shapes.staticCircles[j], Kind::StaticCircle);
            break;
        case CirclesOnDynamics:
            if (second)
                HandlePair(self, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.dynamicBoxes[j], Kind::DynamicBox);
            else
                HandlePair(self, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.dynamicCircles[j],
                           Kind::DynamicCircle);
            break;
        default:
            HandlePair(self, shapes.dynamicBoxes[i], Kind::DynamicBox, shapes.dynamicBoxes[j], Kind::DynamicBox);
            break;
        }
    }
}

void PhysicsManager::FixedUpdate() {
    Simulate();
    DispatchEvents();
}

void PhysicsManager::Simulate() {
    if (!transformManager_ || !gComponentManager) return;
    const float dt = FixedStep * TimeScale;
    Integrate(dt);
    if (!shapes_) shapes_ = std::make_unique<StepShapes>();
    StepShapes& shapes = *shapes_;
    Gather(*this, staticCircles, shapes.staticCircles);
    Gather(*this, staticBoxes, shapes.staticBoxes);
    Gather(*this, dynamicCircles, shapes.dynamicCircles);
    Gather(*this, dynamicBoxes, shapes.dynamicBoxes);
    IndexList(shapes.staticCircles, shapes.indexOf[Kind::StaticCircle]);
    IndexList(shapes.staticBoxes, shapes.indexOf[Kind::StaticBox]);
    IndexList(shapes.dynamicCircles, shapes.indexOf[Kind::DynamicCircle]);
    IndexList(shapes.dynamicBoxes, shapes.indexOf[Kind::DynamicBox]);
    PlaceStaticShapes();
    for (int pass = 0; pass < PassCount; ++pass) RunPass(shapes);
    UnindexList(shapes.staticCircles, shapes.indexOf[Kind::StaticCircle]);
    UnindexList(shapes.staticBoxes, shapes.indexOf[Kind::StaticBox]);
    UnindexList(shapes.dynamicCircles, shapes.indexOf[Kind::DynamicCircle]);
    UnindexList(shapes.dynamicBoxes, shapes.indexOf[Kind::DynamicBox]);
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
