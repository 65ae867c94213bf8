// The fixed step of PhysicsManager: integration, the eight collision passes and the delivery of
// the step's events to the scripts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/EntityRef.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsStepData.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"

using namespace physics_step;

namespace {

// The fixed step's length at time scale 1: 1/60 as a 32-bit float.
constexpr float FixedStep = 0.016666668f;
// Collision passes per step.
constexpr int PassCount = 8;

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
void ClearInactiveTriggers(PhysicsManager& physics, std::vector<Listed<C>>& list, Met met) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].active && list[i].collider->isTrigger && met(i)) physics.ClearContacts(*list[i].collider);
}

template <class C>
void Gather(const PhysicsManager& physics, const std::vector<Entity>& list, std::vector<Listed<C>>& out) {
    out.clear();
    out.reserve(list.size());
    for (const Entity e : list)
        if (C* collider = TryGetComponent<C>(e)) out.push_back({collider, collider->Body(), physics.IsActive(e), -1});
}

// The shape tests, outer collider first: the contact's normal points towards the outer
// collider's body for two circles or two boxes, towards the circle's body for circle and box.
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

// The contact bodies of a pair: (first, second) for two shapes of one kind, (circle, box)
// otherwise.
template <class CA, class CB>
std::pair<Component_Rigidbody*, Component_Rigidbody*> ContactBodies(const Listed<CA>& a, const Listed<CB>& b) {
    if constexpr (std::is_same_v<CA, Component_AABBCollider> && std::is_same_v<CB, Component_CircleCollider>)
        return {b.body, a.body};
    else
        return {a.body, b.body};
}

// One candidate pair, A the collider of the outer loop (always dynamic), B the inner one;
// `overlaps(contact)` is the pair's shape test (Test on the components, or on the step's shapes).
template <class CA, class CB, class Overlaps>
void HandlePair(PhysicsManager::StepShapes& s, Listed<CA>& outer, Kind kindA, Listed<CB>& inner, Kind kindB,
                Overlaps overlaps) {
    PhysicsManager& physics = *s.physics;
    CA& a = *outer.collider;
    CB& b = *inner.collider;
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
    if (overlap && solid) {
        const auto [bodyA, bodyB] = ContactBodies(outer, inner);
        physics.AddContact(bodyA, bodyB, contact.penetration, contact.normal);
        s.Record(physics.collisionEvents, CollisionSet, a.owner, b.owner);
        return;
    }
    if (solid) return;
    Component_Collider::PartnerSet& aPartners = a.partners[kindB];
    if (overlap) {
        if (aPartners.count(b.owner) != 0) {
            s.Record(physics.stayEvents, StaySet, a.owner, b.owner);
        } else {
            aPartners.insert(b.owner);
            b.partners[kindA].insert(a.owner);
            s.Record(physics.enterEvents, EnterSet, a.owner, b.owner);
        }
    } else if (aPartners.erase(b.owner) != 0) {
        b.partners[kindA].erase(a.owner);
        s.Record(physics.exitEvents, ExitSet, a.owner, b.owner);
    }
}

// Each collider of `outer` against each of `inner`; with `later`, only against those after it
// (both lists are then the same).
template <class CA, class CB>
void Section(PhysicsManager::StepShapes& s, std::vector<Listed<CA>>& outer, Kind kindA, std::vector<Listed<CB>>& inner,
             Kind kindB, std::size_t i) {
    for (std::size_t j = 0; j < inner.size(); ++j)
        HandlePair(s, outer[i], kindA, inner[j], kindB,
                   [&](ShapeContact* contact) { return Test(*outer[i].collider, *inner[j].collider, contact); });
}

template <class C>
void LaterSection(PhysicsManager::StepShapes& s, std::vector<Listed<C>>& list, Kind kind, std::size_t i) {
    for (std::size_t j = i + 1; j < list.size(); ++j)
        HandlePair(s, list[i], kind, list[j], kind,
                   [&](ShapeContact* contact) { return Test(*list[i].collider, *list[j].collider, contact); });
}

// Whether two bounds meet: a.min <= b.max and b.min <= a.max on both axes, in one comparison of
// (a.minX, a.minY, b.minX, b.minY) with (b.maxX, b.maxY, a.maxX, a.maxY) where SSE is at hand.
bool ReachesMeet(const StepShapes::Reach& a, const StepShapes::Reach& b) {
#if defined(__SSE2__)
    const __m128 va = _mm_load_ps(&a.minX), vb = _mm_load_ps(&b.minX);
    return _mm_movemask_ps(_mm_cmple_ps(_mm_movelh_ps(va, vb), _mm_movehl_ps(va, vb))) == 0xF;
#else
    return (a.minX <= b.maxX) & (a.minY <= b.maxY) & (b.minX <= a.maxX) & (b.minY <= a.maxY);
#endif
}

// The absolute half extents of a shape.
Vector2 Extents(const Component_CircleCollider& c) { return {std::fabs(c.radius), std::fabs(c.radius)}; }
Vector2 Extents(const Component_AABBCollider& c) { return {std::fabs(c.halfWidth), std::fabs(c.halfHeight)}; }

void SetSlotExtents(const Component_CircleCollider& c, StepShapes::SlotShape& out) {
    out.halfWidth = out.halfHeight = c.radius;
}
void SetSlotExtents(const Component_AABBCollider& c, StepShapes::SlotShape& out) {
    out.halfWidth = c.halfWidth;
    out.halfHeight = c.halfHeight;
    out.halfDiagonal = HalfDiagonal(c.halfWidth, c.halfHeight);
}
CircleShape CircleOf(const StepShapes::SlotShape& s) { return {s.centre, s.halfWidth}; }
BoxShape BoxOf(const StepShapes::SlotShape& s) {
    return {s.centre, s.halfWidth, s.halfHeight, BoxMin(s.centre, s.halfWidth, s.halfHeight),
            BoxMax(s.centre, s.halfWidth, s.halfHeight), s.halfDiagonal};
}

// The shape test of a pair on the step's shapes, outer collider first (as Test).
ForceInline bool TestSlots(const StepShapes::SlotShape& a, const StepShapes::SlotShape& b, ShapeContact* contact) {
    if (a.circle)
        return b.circle ? CircleVsCircle(CircleOf(a), CircleOf(b), contact) : CircleVsBox(BoxOf(b), CircleOf(a), contact);
    return b.circle ? CircleVsBox(BoxOf(a), CircleOf(b), contact) : BoxVsBox(BoxOf(a), BoxOf(b), contact);
}

// The layers each layer interacts with, one bit each (a layer outside 0..7 meets none).
void SetLayerMasks(StepShapes& s) {
    for (int a = 0; a < Limits::CollisionLayers; ++a) {
        std::uint8_t mask = 0;
        for (int b = 0; b < Limits::CollisionLayers; ++b)
            if (s.physics->LayersInteract(a, b)) mask |= static_cast<std::uint8_t>(1u << b);
        s.meetsLayers[static_cast<std::size_t>(a)] = mask;
    }
}

// Sets the step's shapes of the list's colliders (see StepShapes::slotShapes), where they stand now.
template <class C>
void SetSlotShapes(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    StepShapes::SlotShape* shapes = s.slotShapes.data() + s.reachStart[kind];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const C& c = *list[i].collider;
        StepShapes::SlotShape& out = shapes[i];
        out = {};
        SetSlotExtents(c, out);
        out.centre = c.centre;
        s.slotPlaces[s.reachStart[kind] + i] = {c.colliderOffset, Extents(c), list[i].actor};
        out.owner = c.owner;
        out.bodyActor = list[i].body ? list[i].actor : -1;
        out.circle = c.IsCircle();
        out.trigger = c.isTrigger;
        if (c.layer >= 0 && c.layer < Limits::CollisionLayers) {
            out.layerBit = static_cast<std::uint8_t>(1u << c.layer);
            out.meetsLayers = s.meetsLayers[static_cast<std::size_t>(c.layer)];
        }
    }
}

// The bounds of the shapes from `first` to `last` where they stand (see StepShapes::reach).
void PlaceReach(StepShapes& s, std::size_t first, std::size_t last) {
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    const StepShapes::SlotShape* const shapes = s.slotShapes.data();
    StepShapes::Reach* const reach = s.reach.data();
    for (std::size_t slot = first; slot < last; ++slot) {
        const StepShapes::SlotShape& shape = shapes[slot];
        const Vector2 extent = s.slotPlaces[slot].extent;
        const float cx = shape.centre.x, cy = shape.centre.y, ex = extent.x, ey = extent.y;
        const float margin = BoundsMargin(shape.centre, extent);
        StepShapes::Reach r{cx - ex - margin, cy - ey - margin, cx + ex + margin, cy + ey + margin};
        // x - x is 0 for a finite x and not a number otherwise.
        if (!((r.minX - r.minX) + (r.minY - r.minY) + (r.maxX - r.maxX) + (r.maxY - r.maxY) == 0.0f))
            r = {Infinity, Infinity, -Infinity, -Infinity};
        if (shape.trigger) r = {-Infinity, -Infinity, Infinity, Infinity};
        reach[slot] = r;
    }
}

// The world position of an actor's entity as the passes see it ((0, 0) without a transform).
Vector2 ActorPosition(const StepShapes& s, const StepShapes::Actor& actor, TransformManager& transforms) {
    if (!actor.transform) return {};
    if (s.keepPositions) return actor.position;
    const Vector3 p = PhysicsWorldPosition(transforms, *actor.transform);
    return {p.x, p.y};
}

inline void MoveActor(const StepShapes& s, StepShapes::Actor& actor, Vector2 offset, TransformManager& transforms) {
    if (!actor.transform) return;
    if (!s.keepPositions) return MoveInWorld(transforms, *actor.transform, offset);
    actor.position = {actor.position.x + offset.x, actor.position.y + offset.y};
    actor.moved = true;
}

void AddActorForce(StepShapes::Actor& actor, Vector2 amount) {
    actor.force.x += amount.x;
    actor.force.y += amount.y;
}

// Places the dynamic colliders' shapes where their entities stand in this pass: world centre
// (the entity's world position + offset) and a box's corners, then their bounds. The components
// are given the last places after the passes (StoreDynamicShapes).
void PlaceDynamic(StepShapes& s, TransformManager& transforms) {
    const std::size_t first = s.reachStart[Kind::DynamicCircle], last = s.slotShapes.size();
    StepShapes::SlotShape* const shapes = s.slotShapes.data();
    const StepShapes::Actor* const actors = s.actors.data();
    const StepShapes::SlotPlace* const places = s.slotPlaces.data();
    for (std::size_t slot = first; slot < last; ++slot)
        shapes[slot].centre = ActorPosition(s, actors[places[slot].actor], transforms) + places[slot].offset;
    PlaceReach(s, first, last);
}

void StoreShape(const StepShapes::SlotShape& shape, Component_CircleCollider& c) { c.centre = shape.centre; }
void StoreShape(const StepShapes::SlotShape& shape, Component_AABBCollider& c) {
    c.centre = shape.centre;
    c.min = BoxMin(shape.centre, shape.halfWidth, shape.halfHeight);
    c.max = BoxMax(shape.centre, shape.halfWidth, shape.halfHeight);
}
template <class C>
void StoreShapes(const StepShapes& s, const std::vector<Listed<C>>& list, Kind kind) {
    for (std::size_t i = 0; i < list.size(); ++i) StoreShape(s.slotShapes[s.reachStart[kind] + i], *list[i].collider);
}
void StoreDynamicShapes(const StepShapes& s) {
    StoreShapes(s, s.dynamicCircles, Kind::DynamicCircle);
    StoreShapes(s, s.dynamicBoxes, Kind::DynamicBox);
}

// Gives each listed collider's entity its actor (see StepShapes::actors).
template <class C>
void AddActors(std::vector<Listed<C>>& list, StepShapes& s, TransformManager& transforms) {
    for (Listed<C>& listed : list) {
        const Entity e = listed.collider->owner;
        std::int32_t& at = s.actorOf[e];
        if (at < 0) {
            at = static_cast<std::int32_t>(s.actors.size());
            StepShapes::Actor actor{transforms.Find(e), nullptr, {}, {}, {}, false};
            if (Component_Transform* t = actor.transform) {
                if (t->parent == NoEntity || !t->parentTransform)
                    actor.position = {t->position.x, t->position.y};
                else
                    s.keepPositions = false;
            }
            s.actors.push_back(actor);
        }
        listed.actor = at;
        StepShapes::Actor& actor = s.actors[static_cast<std::size_t>(at)];
        if (listed.body && !actor.body) {
            actor.body = listed.body;
            actor.side = ReadContactSide(listed.body);
            actor.force = listed.body->force;
        }
    }
}

void GatherActors(StepShapes& s, TransformManager& transforms) {
    if (s.actorOf.size() != Limits::MaxEntities) s.actorOf.assign(Limits::MaxEntities, -1);
    s.actors.clear();
    s.keepPositions = true;
    AddActors(s.staticCircles, s, transforms);
    AddActors(s.staticBoxes, s, transforms);
    AddActors(s.dynamicCircles, s, transforms);
    AddActors(s.dynamicBoxes, s, transforms);
}

// Writes the actors' forces (and kept positions) back, and forgets them.
void ReleaseActors(StepShapes& s, TransformManager& transforms) {
    for (StepShapes::Actor& actor : s.actors) {
        if (actor.body) actor.body->force = actor.force;
        if (actor.moved)
            transforms.SetGlobalPosition(*actor.transform, {actor.position.x, actor.position.y, actor.transform->position.z});
    }
    for (const auto* list : {&s.staticCircles, &s.dynamicCircles})
        for (const auto& listed : *list) s.actorOf[listed.collider->owner] = -1;
    for (const auto* list : {&s.staticBoxes, &s.dynamicBoxes})
        for (const auto& listed : *list) s.actorOf[listed.collider->owner] = -1;
    s.actors.clear();
}


// A candidate pair of two solid colliders (the common case), on the slot shapes: the shape test
// and, when they overlap, the contact and the collision event.
void HandleSolidPair(StepShapes& s, std::uint32_t outerSlot, std::uint32_t innerSlot, std::uint8_t& collided) {
    const StepShapes::SlotShape& a = s.slotShapes[outerSlot];
    const StepShapes::SlotShape& b = s.slotShapes[innerSlot];
    PhysicsManager& physics = *s.physics;
    if ((a.meetsLayers & b.layerBit) == 0) return;
    ShapeContact contact;
    if (!TestSlots(a, b, &contact)) return;
    // Written field by field: the contact's values stay in registers.
    StepShapes::SolidContact& out = s.solidContacts[s.solidContactCount++];
    out.penetration = contact.penetration;
    out.normal.x = contact.normal.x;
    out.normal.y = contact.normal.y;
    // The contact bodies: the circle's first for a circle and a box.
    const bool swap = !a.circle && b.circle;
    out.a = swap ? b.bodyActor : a.bodyActor;
    out.b = swap ? a.bodyActor : b.bodyActor;
    if (collided == 0) {
        collided = 1;
        s.Record(physics.collisionEvents, CollisionSet, a.owner, b.owner);
    }
}

// Resolves the pass's solid contacts in order, on the actors.
void ResolveSolidContacts(StepShapes& s, TransformManager& transforms) {
    const ContactSide none;
    for (std::size_t n = 0; n < s.solidContactCount; ++n) {
        StepShapes::SolidContact& contact = s.solidContacts[n];
        if (contact.a < 0 && contact.b < 0) continue;
        StepShapes::Actor* a = contact.a >= 0 ? &s.actors[static_cast<std::size_t>(contact.a)] : nullptr;
        StepShapes::Actor* b = contact.b >= 0 ? &s.actors[static_cast<std::size_t>(contact.b)] : nullptr;
        // Each side is given its force and its move at once: forces and places are separate sums,
        // so this adds the same amounts in the same order as forces first, then moves.
        StepShapes::Actor* const sides[2] = {a, b};
        RespondToContact(a ? a->side : none, b ? b->side : none, contact.penetration, contact.normal,
                         [&](int side, Vector2 force, Vector2 move) {
                             AddActorForce(*sides[side], force);
                             MoveActor(s, *sides[side], move, transforms);
                         });
    }
    s.solidContactCount = 0;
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
    box.min = BoxMin(box.centre, box.halfWidth, box.halfHeight);
    box.max = BoxMax(box.centre, box.halfWidth, box.halfHeight);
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
        MoveInWorld(*transformManager_, *t, {body->velocity.x * dt, body->velocity.y * dt});
        body->velocity.x *= body->invDragFactor;
        body->velocity.y *= body->invDragFactor;
    }
}

void PhysicsManager::RunPass(StepShapes& shapes) {
    if (useBroadPhase) {
        PlaceDynamic(shapes, *transformManager_);
        TestCandidatePairs(shapes);
        ResolveSolidContacts(shapes, *transformManager_);
    } else {
        for (auto& circle : shapes.dynamicCircles) UpdateCircleCentre(*circle.collider);
        for (auto& box : shapes.dynamicBoxes) UpdateAABBBounds(*box.collider);
        TestAllPairs(shapes);
    }
    for (CollisionManifold& contact : contacts) contact.Resolve(*transformManager_);
    contacts.clear();
}

void PhysicsManager::TestAllPairs(StepShapes& shapes) {
    for (std::size_t i = 0; i < shapes.dynamicCircles.size(); ++i)
        Section(shapes, shapes.dynamicCircles, Kind::DynamicCircle, shapes.staticCircles, Kind::StaticCircle, i);
    for (std::size_t i = 0; i < shapes.dynamicCircles.size(); ++i)
        Section(shapes, shapes.dynamicCircles, Kind::DynamicCircle, shapes.staticBoxes, Kind::StaticBox, i);
    for (std::size_t i = 0; i < shapes.dynamicBoxes.size(); ++i) {
        Section(shapes, shapes.dynamicBoxes, Kind::DynamicBox, shapes.staticCircles, Kind::StaticCircle, i);
        Section(shapes, shapes.dynamicBoxes, Kind::DynamicBox, shapes.staticBoxes, Kind::StaticBox, i);
    }
    for (std::size_t i = 0; i < shapes.dynamicCircles.size(); ++i) {
        LaterSection(shapes, shapes.dynamicCircles, Kind::DynamicCircle, i);
        Section(shapes, shapes.dynamicCircles, Kind::DynamicCircle, shapes.dynamicBoxes, Kind::DynamicBox, i);
    }
    for (std::size_t i = 0; i < shapes.dynamicBoxes.size(); ++i) LaterSection(shapes, shapes.dynamicBoxes, Kind::DynamicBox, i);
}

void PhysicsManager::TestCandidatePairs(StepShapes& shapes) {
    // A pair the candidates leave out has no effect in the pass: its colliders' bounds are apart
    // (the widened bounds held them when the candidates were found, and nothing has drifted out
    // since), so they do not overlap; they were not partners then, and only candidate pairs have
    // become partners since, so nothing exits; and neither is inactive, since inactive colliders
    // take part in no pair and their clearing is done here first.
    const std::size_t nSC = shapes.staticCircles.size(), nSB = shapes.staticBoxes.size();
    const std::size_t nDC = shapes.dynamicCircles.size(), nDB = shapes.dynamicBoxes.size();
    const std::size_t firstDC = FirstActive(shapes.dynamicCircles), firstDB = FirstActive(shapes.dynamicBoxes);
    const bool anyActiveDynamic = firstDC < nDC || firstDB < nDB;
    const auto staticMet = [&](std::size_t) { return anyActiveDynamic; };
    ClearInactiveTriggers(*this, shapes.staticCircles, staticMet);
    ClearInactiveTriggers(*this, shapes.staticBoxes, staticMet);
    ClearInactiveTriggers(*this, shapes.dynamicCircles,
                          [&](std::size_t i) { return nSC + nSB + (nDC - i - 1) + nDB > 0 || firstDC < i; });
    ClearInactiveTriggers(*this, shapes.dynamicBoxes,
                          [&](std::size_t i) { return nSC + nSB + (nDB - i - 1) > 0 || firstDC < nDC || firstDB < i; });

    RefreshCandidates(shapes);

    // The candidates that can have an effect: those whose bounds meet, and those with a trigger
    // (they may exit: a trigger's bounds are the whole plane), picked without a branch each.
    std::vector<std::uint32_t>& live = shapes.live;
    live.resize(shapes.keys.size());
    std::size_t liveCount = 0;
    {
        const StepShapes::Reach* const reach = shapes.reach.data();
        const std::array<std::uint16_t, 2>* const slots = shapes.slots.data();
        std::uint32_t* const out = live.data();
        const std::size_t count = shapes.keys.size();
        for (std::size_t k = 0; k < count; ++k) {
            out[liveCount] = static_cast<std::uint32_t>(k);
            liveCount += static_cast<std::size_t>(ReachesMeet(reach[slots[k][0]], reach[slots[k][1]]));
        }
    }
    if (shapes.solidContacts.size() < liveCount) shapes.solidContacts.resize(liveCount);
    for (std::size_t n = 0; n < liveCount; ++n) {
        const std::size_t k = live[n];
        const PassKey key = shapes.keys[k];
        const std::uint32_t outerSlot = shapes.slots[k][0], innerSlot = shapes.slots[k][1];
        if (!shapes.slotShapes[outerSlot].trigger && !shapes.slotShapes[innerSlot].trigger) {
            HandleSolidPair(shapes, outerSlot, innerSlot, shapes.collided[k]);
            continue;
        }
        const auto overlaps = [&shapes, outerSlot, innerSlot](ShapeContact* contact) {
            return TestSlots(shapes.slotShapes[outerSlot], shapes.slotShapes[innerSlot], contact);
        };
        const std::uint32_t section = key >> 27;
        const std::size_t i = (key >> 14) & IndexMask, j = key & IndexMask;
        const bool second = ((key >> 13) & 1u) != 0;
        auto& dc = shapes.dynamicCircles;
        auto& db = shapes.dynamicBoxes;
        auto& sc = shapes.staticCircles;
        auto& sb = shapes.staticBoxes;
        switch (section) {
        case CirclesOnStaticCircles: HandlePair(shapes, dc[i], Kind::DynamicCircle, sc[j], Kind::StaticCircle, overlaps); break;
        case CirclesOnStaticBoxes: HandlePair(shapes, dc[i], Kind::DynamicCircle, sb[j], Kind::StaticBox, overlaps); break;
        case BoxesOnStatics:
            if (second)
                HandlePair(shapes, db[i], Kind::DynamicBox, sb[j], Kind::StaticBox, overlaps);
            else
                HandlePair(shapes, db[i], Kind::DynamicBox, sc[j], Kind::StaticCircle, overlaps);
            break;
        case CirclesOnDynamics:
            if (second)
                HandlePair(shapes, dc[i], Kind::DynamicCircle, db[j], Kind::DynamicBox, overlaps);
            else
                HandlePair(shapes, dc[i], Kind::DynamicCircle, dc[j], Kind::DynamicCircle, overlaps);
            break;
        default: HandlePair(shapes, db[i], Kind::DynamicBox, db[j], Kind::DynamicBox, overlaps); break;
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
    shapes.physics = this;
    shapes.recorded.Clear();
    std::fill(shapes.collided.begin(), shapes.collided.end(), 0);
    Gather(*this, staticCircles, shapes.staticCircles);
    Gather(*this, staticBoxes, shapes.staticBoxes);
    Gather(*this, dynamicCircles, shapes.dynamicCircles);
    Gather(*this, dynamicBoxes, shapes.dynamicBoxes);
    IndexList(shapes.staticCircles, shapes.indexOf[Kind::StaticCircle]);
    IndexList(shapes.staticBoxes, shapes.indexOf[Kind::StaticBox]);
    IndexList(shapes.dynamicCircles, shapes.indexOf[Kind::DynamicCircle]);
    IndexList(shapes.dynamicBoxes, shapes.indexOf[Kind::DynamicBox]);
    if (useBroadPhase)
        KeepOrDropCandidates(shapes);
    else
        shapes.candidatesFound = false;
    PlaceStaticShapes();
    shapes.reachStart = {0, static_cast<std::uint32_t>(shapes.staticCircles.size())};
    shapes.reachStart[Kind::DynamicCircle] = shapes.reachStart[Kind::StaticBox] + static_cast<std::uint32_t>(shapes.staticBoxes.size());
    shapes.reachStart[Kind::DynamicBox] = shapes.reachStart[Kind::DynamicCircle] + static_cast<std::uint32_t>(shapes.dynamicCircles.size());
    shapes.reach.resize(shapes.reachStart[Kind::DynamicBox] + shapes.dynamicBoxes.size());
    shapes.slotShapes.resize(shapes.reach.size());
    shapes.slotPlaces.resize(shapes.reach.size());
    if (useBroadPhase) {
        GatherActors(shapes, *transformManager_);
        SetLayerMasks(shapes);
        SetSlotShapes(shapes.staticCircles, Kind::StaticCircle, shapes);
        SetSlotShapes(shapes.staticBoxes, Kind::StaticBox, shapes);
        SetSlotShapes(shapes.dynamicCircles, Kind::DynamicCircle, shapes);
        SetSlotShapes(shapes.dynamicBoxes, Kind::DynamicBox, shapes);
        PlaceReach(shapes, 0, shapes.reachStart[Kind::DynamicCircle]);
    }
    for (int pass = 0; pass < PassCount; ++pass) RunPass(shapes);
    if (useBroadPhase) {
        StoreDynamicShapes(shapes);
        ReleaseActors(shapes, *transformManager_);
    }
    UnindexList(shapes.staticCircles, shapes.indexOf[Kind::StaticCircle]);
    UnindexList(shapes.staticBoxes, shapes.indexOf[Kind::StaticBox]);
    UnindexList(shapes.dynamicCircles, shapes.indexOf[Kind::DynamicCircle]);
    UnindexList(shapes.dynamicBoxes, shapes.indexOf[Kind::DynamicBox]);
}

void PhysicsManager::DispatchEvents() {
    // A script may destroy entities (a map reload destroys them all) or create new ones that take
    // freed ids: a pair is delivered only while both of its entities are the ones the step saw.
    const std::pair<EntityPairSet*, PhysicsEvent> batches[] = {{&enterEvents, PhysicsEvent::TriggerEnter},
                                                               {&stayEvents, PhysicsEvent::TriggerStay},
                                                               {&exitEvents, PhysicsEvent::TriggerExit},
                                                               {&collisionEvents, PhysicsEvent::Collision}};
    if (!gEntityManager) return;
    if (!shapes_) shapes_ = std::make_unique<StepShapes>();
    // The lists keep their room from step to step.
    std::array<std::vector<StepShapes::PendingEvent>, 4>& pending = shapes_->pendingEvents;
    for (int k = 0; k < 4; ++k) {
        pending[k].clear();
        for (const EntityPair& pair : *batches[k].first)
            pending[k].push_back({EntityRef::To(pair.first), EntityRef::To(pair.second)});
        batches[k].first->clear();
    }
    if (!deliverEvent) return;
    for (int k = 0; k < 4; ++k) {
        const PhysicsEvent event = batches[k].second;
        for (const StepShapes::PendingEvent& p : pending[k]) {
            if (!p.first.IsLiving() || !p.second.IsLiving()) continue;
            deliverEvent(event, p.first.id, p.second.id);
            if (!p.first.IsLiving() || !p.second.IsLiving()) continue;
            deliverEvent(event, p.second.id, p.first.id);
        }
    }
}
