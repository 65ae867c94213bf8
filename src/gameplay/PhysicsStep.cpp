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
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"

namespace {

// The fixed step's length at time scale 1: 1/60 as a 32-bit float.
constexpr float FixedStep = 0.016666668f;
// Collision passes per step.
constexpr int PassCount = 8;

using Kind = Component_Collider::PartnerKind;

// A listed collider as the passes see it: the component and its rigid body (neither moves while
// the passes run: no script runs before the events are delivered) and its entity's activity in
// this system.
template <class C>
struct Listed {
    C* collider;
    Component_Rigidbody* body;
    bool active;
    std::int32_t actor;  // its entity's place among StepShapes::actors (broad-phase passes)
};

// The event pairs recorded in one step, tagged by set: an open-addressing set of keys, so that a
// pair found again in a later pass skips the event set (which holds it already) at the cost of
// one probe.
class RecordedPairs {
public:
    // Forgets every key.
    void Clear() {
        if (used_ != 0) std::fill(slots_.begin(), slots_.end(), Empty);
        used_ = 0;
    }
    // Adds the key; true when it was not there.
    bool Insert(std::uint64_t key) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(key); ; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i] == Empty) {
                slots_[i] = key;
                ++used_;
                return true;
            }
        }
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, 2 * old.size()), Empty);
        used_ = 0;
        for (const std::uint64_t key : old)
            if (key != Empty) Insert(key);
    }
    std::vector<std::uint64_t> slots_;
    std::size_t used_ = 0;
};

enum EventSet : std::uint64_t { EnterSet, StaySet, ExitSet, CollisionSet };

// A pair of the pass, packed so that keys order as the pass tests the pairs: section (3 bits),
// outer collider (13), inner list (1), inner collider (13).
using PassKey = std::uint32_t;
constexpr std::uint32_t IndexMask = 0x1FFFu;
static_assert(Limits::MaxEntities <= IndexMask + 1, "list indices fit a pass key");
static_assert(2 * Limits::MaxEntities <= 65536, "places in the listed colliders (an entity has at most two colliders) fit 16 bits");

} // namespace

// The listed colliders of one step and the step's working data, kept between steps so the
// buffers are reused: the swept bounds and the candidate pairs found on them (with what tells
// when they must be found again), the compact shapes and entity caches the passes work on, the
// pass's contacts, and the events being delivered.
struct PhysicsManager::StepShapes {
    PhysicsManager* physics = nullptr;
    std::vector<Listed<Component_CircleCollider>> staticCircles, dynamicCircles;
    std::vector<Listed<Component_AABBCollider>> staticBoxes, dynamicBoxes;
    RecordedPairs recorded;

    // Puts (a, b) into the event set unless this step has put it there already.
    void Record(EntityPairSet& set, EventSet tag, Entity a, Entity b) {
        if (recorded.Insert(tag << 48 | std::uint64_t{a} << 24 | b)) set.Emplace(a, b);
    }

    // A collider's bounds for the sweep: group is its partner kind, index its place in that list.
    struct Bounds {
        float minX, maxX, minY, maxY;
        std::uint32_t group, index;
    };
    // The swept bounds, and the place of each listed collider's bounds there, per kind (-1 when
    // it has none: inactive or not finite).
    std::vector<Bounds> bounds;
    std::array<std::vector<std::int32_t>, Component_Collider::PartnerKinds> boundsAt;
    // The swept bounds are kept in order of left edge. Those much wider than usual (more than
    // `wideLimit`) are listed apart (kind, index); every other is at most `sweepWidth` wide, so a
    // bounds that reaches a given left edge starts at most that far before it.
    float wideLimit = 0.0f, sweepWidth = 0.0f;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wide;
    std::vector<float> widths;
    // The unwidened bounds of each listed collider where it stands in this pass, per kind: the
    // whole plane for a trigger (its pairs may exit, they are always tested), none for a shape
    // that is not finite. A candidate pair whose bounds are apart has no effect and is passed over.
    struct alignas(16) Reach {
        float minX, minY, maxX, maxY;
    };
    std::vector<Reach> reach;
    // The shape of each listed collider where it stands in the pass, beside `reach`, with what a
    // pair's handling reads; all but the centre are set once per step. A box's corners are
    // centre -/+ half extents, worked out where needed.
    struct SlotShape {
        Vector2 centre;
        float halfWidth, halfHeight, halfDiagonal;  // a circle's radius in halfWidth
        Entity owner;
        std::int32_t bodyActor;    // the contact body's actor, -1 without a body
        std::uint8_t layerBit;     // 1 << layer (none for a layer outside 0..7)
        std::uint8_t meetsLayers;  // the layers it interacts with, one bit each
        bool circle, trigger;
    };
    std::vector<SlotShape> slotShapes;
    // What places each listed collider's shape, set once per step.
    struct SlotPlace {
        Vector2 offset;  // from the entity's position to the centre
        Vector2 extent;  // absolute half extents
        std::int32_t actor;  // its entity's actor
    };
    std::vector<SlotPlace> slotPlaces;
    // The layers each layer interacts with, one bit each.
    std::array<std::uint8_t, Limits::CollisionLayers> meetsLayers{};
    // The entities of the listed colliders, one each, as the broad-phase passes see them: the
    // transform, the rigid body, the body's contact side (read once: nothing changes velocities,
    // masses or elasticities while the passes run) and its force, summed here and written back
    // after the passes. When every such transform is a root (`keepPositions`), positions are kept
    // here as well and written back once after the passes; otherwise each move goes through the
    // transform manager at once, since positions are then read through parents.
    struct Actor {
        Component_Transform* transform;
        Component_Rigidbody* body;
        Vector2 position;
        ContactSide side;
        Vector2 force;
        bool moved;
    };
    std::vector<Actor> actors;
    std::vector<std::int32_t> actorOf;  // by entity, -1 for none
    bool keepPositions = false;
    // The contacts of two solid colliders found in the pass, in order, between actors (-1: no body):
    // the first `solidContactCount` (the list has room for one per live candidate).
    struct SolidContact {
        float penetration;
        Vector2 normal;
        std::int32_t a, b;
    };
    std::vector<SolidContact> solidContacts;
    std::size_t solidContactCount = 0;
    // Where each kind's colliders start in `reach`.
    std::array<std::uint32_t, Component_Collider::PartnerKinds> reachStart{};
    // The candidate pairs of the pass, as keys in the order of the full test of every pair. They
    // were found on bounds widened by each dynamic collider's leeway and hold while it stays
    // within its leeway of its anchor with the same extents (a static collider has no leeway); a
    // collider that drifts further or changes size has its pairs found again. They last from step
    // to step while the lists hold the same colliders with the same activity.
    std::vector<PassKey> keys, fresh, merged;
    // The places in `reach` of each candidate pair's colliders, outer first.
    std::vector<std::array<std::uint16_t, 2>> slots, mergedSlots;
    // The candidates of the pass that can have an effect (places in `keys`).
    std::vector<std::uint32_t> live;
    // Per candidate, whether this step has put it into the collision set (a cache of `recorded`:
    // kept with the candidates that stay, clear for those found anew).
    std::vector<std::uint8_t> collided, mergedCollided;
    bool candidatesFound = false;
    // Where each listed collider stood when its bounds were swept, its extents then and how far
    // it may drift; `included` when it has bounds. Indexed by kind.
    struct Anchor {
        float x, y, ex, ey, leeway;
        bool included;
    };
    std::array<std::vector<Anchor>, Component_Collider::PartnerKinds> anchors;
    // The colliders that drifted beyond their leeway in this pass (kind, index), and a mark per
    // listed collider.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> drifters;
    std::vector<std::uint8_t> drifted;  // by place in `reach`
    // The lists of the step the candidates were found for.
    std::vector<Listed<Component_CircleCollider>> sweptStaticCircles, sweptDynamicCircles;
    std::vector<Listed<Component_AABBCollider>> sweptStaticBoxes, sweptDynamicBoxes;
    // Index of each entity in the list of each kind (-1 when not listed there).
    std::array<std::vector<std::int32_t>, Component_Collider::PartnerKinds> indexOf;
    // The events of the step being delivered, as the entities the step saw.
    struct PendingEvent {
        EntityRef first, second;
    };
    std::array<std::vector<PendingEvent>, 4> pendingEvents;
};

namespace {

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

// Pairs of a pass are ordered as the pass tests them: by section, then by the outer collider's
// index, then by the inner list (sections that test an outer collider against two lists), then by
// the inner collider's index.
enum PassSection : std::uint32_t {
    CirclesOnStaticCircles,  // dynamic circle i, static circle j
    CirclesOnStaticBoxes,    // dynamic circle i, static box j
    BoxesOnStatics,          // dynamic box i; inner 0: static circle j, inner 1: static box j
    CirclesOnDynamics,       // dynamic circle i; inner 0: later dynamic circle j, inner 1: dynamic box j
    BoxesOnLaterBoxes,       // dynamic box i, later dynamic box j
};

PassKey PairKey(std::uint32_t section, std::uint32_t i, std::uint32_t inner, std::uint32_t j) {
    return section << 27 | i << 14 | inner << 13 | j;
}

// The key of the pass's pair between collider a of kind ga and collider b of kind gb; false for
// two static colliders, which the pass never pairs.
bool KeyFor(std::uint32_t ga, std::uint32_t a, std::uint32_t gb, std::uint32_t b, PassKey& key) {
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
using Anchor = PhysicsManager::StepShapes::Anchor;
using StepShapes = PhysicsManager::StepShapes;

// How far a dynamic collider may drift from its anchor before its pairs are found again, as a
// share of its larger half extent. Its swept bounds are widened by as much and a little more
// (for the rounding of bounds placed elsewhere), so they hold its bounds wherever it is within
// its leeway: two colliders whose bounds meet there have swept bounds that meet.
constexpr float LeewayShare = 1.25f;
constexpr float LeewayWidening = 1.01f;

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

// Bounds that contain every point the shape tests can find overlapping (whatever the signs of the
// extents), widened against rounding and by `widen`; false for a shape that is not finite (its
// tests never overlap).
bool MakeBounds(Vector2 centre, Vector2 extents, float widen, std::uint32_t group, std::uint32_t index, Bounds& out) {
    const float ex = extents.x, ey = extents.y;
    const float margin = 1e-5f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + ex + ey) + widen;
    out = {centre.x - ex - margin, centre.x + ex + margin, centre.y - ey - margin, centre.y + ey + margin, group, index};
    return std::isfinite(out.minX) && std::isfinite(out.maxX) && std::isfinite(out.minY) && std::isfinite(out.maxY);
}

template <class A, class B>
bool Meet(const A& a, const B& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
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
    if (a.circle) return b.circle ? CircleVsCircle(CircleOf(a), CircleOf(b), contact) : CircleVsBox(BoxOf(b), CircleOf(a), contact);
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
        // As MakeBounds without widening.
        const float margin = 1e-5f * (1.0f + std::fabs(cx) + std::fabs(cy) + ex + ey);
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

void MoveThroughTransform(Component_Transform& t, Vector2 offset, TransformManager& transforms) {
    const Vector3 p = PhysicsWorldPosition(transforms, t);
    transforms.SetGlobalPosition(t, {p.x + offset.x, p.y + offset.y, p.z});
}

inline void MoveActor(const StepShapes& s, StepShapes::Actor& actor, Vector2 offset, TransformManager& transforms) {
    if (!actor.transform) return;
    if (!s.keepPositions) return MoveThroughTransform(*actor.transform, offset, transforms);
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
    if (s.keepPositions) {
        for (std::size_t slot = first; slot < last; ++slot) {
            const StepShapes::Actor& actor = actors[places[slot].actor];
            shapes[slot].centre = (actor.transform ? actor.position : Vector2{}) + places[slot].offset;
        }
    } else {
        for (std::size_t slot = first; slot < last; ++slot)
            shapes[slot].centre = ActorPosition(s, actors[places[slot].actor], transforms) + places[slot].offset;
    }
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


bool IsDynamic(std::uint32_t kind) { return kind == Kind::DynamicCircle || kind == Kind::DynamicBox; }

// The collider's swept bounds, widened by its leeway (none for a static collider); its
// anchor records where it stands. False, with the anchor cleared, when it is not finite.
bool Sweepable(std::uint32_t kind, std::uint32_t index, StepShapes& s, Bounds& out) {
    const StepShapes::SlotShape& shape = s.slotShapes[s.reachStart[kind] + index];
    const Vector2 e = s.slotPlaces[s.reachStart[kind] + index].extent, c = shape.centre;
    const float leeway = IsDynamic(kind) ? LeewayShare * std::max(e.x, e.y) : 0.0f;
    const bool finite = MakeBounds(c, e, LeewayWidening * leeway, kind, index, out);
    s.anchors[kind][index] = finite ? Anchor{c.x, c.y, e.x, e.y, leeway, true} : Anchor{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false};
    return finite;
}

// Adds the bounds of the list's active, finite shapes.
template <class C>
void AddBounds(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    s.anchors[kind].assign(list.size(), Anchor{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false});
    Bounds b;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].active && Sweepable(kind, static_cast<std::uint32_t>(i), s, b)) s.bounds.push_back(b);
}

// Notes the list's active colliders that have left their leeway or changed their extents; false
// when a shape without bounds (not finite) has become finite, which asks for a new sweep.
template <class C>
bool CollectDrifters(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    const std::vector<Anchor>& anchors = s.anchors[kind];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].active) continue;
        const StepShapes::SlotShape& shape = s.slotShapes[s.reachStart[kind] + i];
        const Vector2 c = shape.centre, e = s.slotPlaces[s.reachStart[kind] + i].extent;
        const Anchor& a = anchors[i];
        if (a.included) {
            if (!(std::fabs(c.x - a.x) <= a.leeway && std::fabs(c.y - a.y) <= a.leeway) || e.x != a.ex || e.y != a.ey)
                s.drifters.push_back({kind, static_cast<std::uint32_t>(i)});
        } else {
            Bounds b;
            if (MakeBounds(c, e, 0.0f, 0, 0, b)) return false;
        }
    }
    return true;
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

// The keys of the pairs between the collider (kind, i) and the partners of its trigger overlaps
// in progress, which are tested whatever their bounds since their parting is an exit.
void AddPartnerKeys(const Component_Collider& collider, Kind kind, std::uint32_t i, StepShapes& s,
                    std::vector<PassKey>& out) {
    for (std::uint32_t k = 0; k < Component_Collider::PartnerKinds; ++k)
        for (const Entity p : collider.partners[k]) {
            const std::int32_t j = s.indexOf[k][p];
            PassKey key;
            if (j >= 0 && ActiveAt(s, k, static_cast<std::size_t>(j)) &&
                KeyFor(kind, i, k, static_cast<std::uint32_t>(j), key))
                out.push_back(key);
        }
}

template <class C>
void AddPartnerKeys(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].active) AddPartnerKeys(*list[i].collider, kind, static_cast<std::uint32_t>(i), s, s.keys);
}

// Sorts the keys and drops repeats: three rounds of a stable counting sort on ten bits each.
void SortUnique(std::vector<PassKey>& keys, std::vector<PassKey>& scratch) {
    constexpr int Digit = 10;
    constexpr std::uint32_t Buckets = 1u << Digit;
    static_assert(3 * Digit >= 30, "three rounds cover a key");
    std::array<std::uint32_t, Buckets> count;
    scratch.resize(keys.size());
    for (int shift = 0; shift < 3 * Digit; shift += Digit) {
        count.fill(0);
        for (const PassKey key : keys) ++count[(key >> shift) & (Buckets - 1)];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const PassKey key : keys) scratch[count[(key >> shift) & (Buckets - 1)]++] = key;
        keys.swap(scratch);
    }
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// The collider of the list that a key names, outer (first) or inner.
struct KeySides {
    std::uint32_t outerKind, i, innerKind, j;
};
// The outer list of each section, and the inner list of each section and inner list
// (section * 2 + inner).
constexpr std::uint8_t OuterKinds[] = {Kind::DynamicCircle, Kind::DynamicCircle, Kind::DynamicBox, Kind::DynamicCircle,
                                       Kind::DynamicBox};
constexpr std::uint8_t InnerKinds[] = {Kind::StaticCircle,  Kind::StaticCircle, Kind::StaticBox,  Kind::StaticBox,
                                       Kind::StaticCircle,  Kind::StaticBox,    Kind::DynamicCircle, Kind::DynamicBox,
                                       Kind::DynamicBox,    Kind::DynamicBox};

KeySides Sides(PassKey key) {
    return {OuterKinds[key >> 27], (key >> 14) & IndexMask, InnerKinds[(key >> 27) * 2 + ((key >> 13) & 1u)],
            key & IndexMask};
}

std::array<std::uint16_t, 2> SlotsOf(const StepShapes& s, PassKey key) {
    const KeySides sides = Sides(key);
    return {static_cast<std::uint16_t>(s.reachStart[sides.outerKind] + sides.i),
            static_cast<std::uint16_t>(s.reachStart[sides.innerKind] + sides.j)};
}

void PlaceSlots(StepShapes& s) {
    s.collided.assign(s.keys.size(), 0);
    s.slots.resize(s.keys.size());
    for (std::size_t k = 0; k < s.keys.size(); ++k) s.slots[k] = SlotsOf(s, s.keys[k]);
}

// Notes a swept bounds' width: listed apart when much wider than usual, else within `sweepWidth`
// (a little over, against the rounding of widths).
void NoteWidth(StepShapes& s, const Bounds& b) {
    const float width = b.maxX - b.minX;
    if (!(width <= s.wideLimit)) {
        const std::pair<std::uint32_t, std::uint32_t> named{b.group, b.index};
        if (std::find(s.wide.begin(), s.wide.end(), named) == s.wide.end()) s.wide.push_back(named);
    } else
        s.sweepWidth = std::max(s.sweepWidth, 1.01f * width);
}

// Finds the candidate pairs: the pairs whose widened bounds meet (a sweep along x) and the pairs
// in contact, as keys in the order of the full test of every pair.
void FindCandidates(StepShapes& s) {
    std::vector<Bounds>& bounds = s.bounds;
    bounds.clear();
    AddBounds(s.staticCircles, Kind::StaticCircle, s);
    AddBounds(s.staticBoxes, Kind::StaticBox, s);
    AddBounds(s.dynamicCircles, Kind::DynamicCircle, s);
    AddBounds(s.dynamicBoxes, Kind::DynamicBox, s);
    std::sort(bounds.begin(), bounds.end(), [](const Bounds& a, const Bounds& b) { return a.minX < b.minX; });
    s.boundsAt[Kind::StaticCircle].assign(s.staticCircles.size(), -1);
    s.boundsAt[Kind::StaticBox].assign(s.staticBoxes.size(), -1);
    s.boundsAt[Kind::DynamicCircle].assign(s.dynamicCircles.size(), -1);
    s.boundsAt[Kind::DynamicBox].assign(s.dynamicBoxes.size(), -1);
    for (std::size_t k = 0; k < bounds.size(); ++k) s.boundsAt[bounds[k].group][bounds[k].index] = static_cast<std::int32_t>(k);
    s.widths.clear();
    for (const Bounds& b : bounds) s.widths.push_back(b.maxX - b.minX);
    s.wideLimit = 0.0f;
    if (!s.widths.empty()) {
        const auto middle = s.widths.begin() + static_cast<std::ptrdiff_t>(s.widths.size() / 2);
        std::nth_element(s.widths.begin(), middle, s.widths.end());
        s.wideLimit = 4.0f * *middle;
    }
    s.sweepWidth = 0.0f;
    s.wide.clear();
    for (const Bounds& b : bounds) NoteWidth(s, b);
    std::vector<PassKey>& keys = s.keys;
    keys.clear();
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const Bounds& a = bounds[k];
        for (std::size_t m = k + 1; m < bounds.size() && bounds[m].minX <= a.maxX; ++m) {
            const Bounds& b = bounds[m];
            PassKey key;
            if (b.minY <= a.maxY && a.minY <= b.maxY && KeyFor(a.group, a.index, b.group, b.index, key))
                keys.push_back(key);
        }
    }
    AddPartnerKeys(s.dynamicCircles, Kind::DynamicCircle, s);
    AddPartnerKeys(s.dynamicBoxes, Kind::DynamicBox, s);
    SortUnique(keys, s.merged);
    PlaceSlots(s);
    s.candidatesFound = true;
}

const Component_Collider& ColliderAt(const StepShapes& s, std::uint32_t kind, std::size_t i) {
    switch (kind) {
    case Kind::StaticCircle: return *s.staticCircles[i].collider;
    case Kind::StaticBox: return *s.staticBoxes[i].collider;
    case Kind::DynamicCircle: return *s.dynamicCircles[i].collider;
    default: return *s.dynamicBoxes[i].collider;
    }
}

// Finds the pairs of the drifted colliders again: their old keys go, their bounds are swept
// anew from where they stand now against every other collider's, and their contact partners
// are added again.
void RefindDrifters(StepShapes& s) {
    s.drifted.resize(s.reach.size(), 0);
    for (const auto& [kind, i] : s.drifters) s.drifted[s.reachStart[kind] + i] = 1;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < s.keys.size(); ++k) {
        const std::array<std::uint16_t, 2> slots = s.slots[k];
        s.keys[kept] = s.keys[k];
        s.slots[kept] = slots;
        s.collided[kept] = s.collided[k];
        kept += static_cast<std::size_t>((s.drifted[slots[0]] | s.drifted[slots[1]]) == 0);
    }
    s.keys.resize(kept);
    s.slots.resize(kept);
    s.collided.resize(kept);
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    for (const auto& [kind, i] : s.drifters) {
        Bounds& own = s.bounds[static_cast<std::size_t>(s.boundsAt[kind][i])];
        // Bounds that are not finite meet nothing (and go to the end of the order).
        if (Sweepable(kind, i, s, own))
            NoteWidth(s, own);
        else
            own.minX = own.minY = Infinity, own.maxX = own.maxY = -Infinity;
    }
    // Back in order of left edge (the drifters moved a little): an insertion sort.
    std::vector<Bounds>& bounds = s.bounds;
    for (std::size_t k = 1; k < bounds.size(); ++k) {
        if (!(bounds[k].minX < bounds[k - 1].minX)) continue;
        const Bounds moving = bounds[k];
        std::size_t m = k;
        for (; m > 0 && moving.minX < bounds[m - 1].minX; --m) {
            bounds[m] = bounds[m - 1];
            s.boundsAt[bounds[m].group][bounds[m].index] = static_cast<std::int32_t>(m);
        }
        bounds[m] = moving;
        s.boundsAt[moving.group][moving.index] = static_cast<std::int32_t>(m);
    }
    s.fresh.clear();
    for (const auto& [kind, i] : s.drifters) {
        const Bounds& own = bounds[static_cast<std::size_t>(s.boundsAt[kind][i])];
        const auto pair = [&](const Bounds& other) {
            PassKey key;
            if (Meet(own, other) && (other.group != kind || other.index != i) &&
                KeyFor(kind, i, other.group, other.index, key))
                s.fresh.push_back(key);
        };
        // The usual bounds that can reach it start from its left edge less the widest of them.
        const float from = own.minX - s.sweepWidth;
        auto m = std::lower_bound(bounds.begin(), bounds.end(), from, [](const Bounds& b, float x) { return b.minX < x; });
        for (; m != bounds.end() && m->minX <= own.maxX; ++m) pair(*m);
        for (const auto& [g, j] : s.wide)
            if (s.boundsAt[g][j] >= 0) pair(bounds[static_cast<std::size_t>(s.boundsAt[g][j])]);
        // A static collider's partners are dynamic colliders, whose keys name them as outer.
        AddPartnerKeys(ColliderAt(s, kind, i), static_cast<Kind>(kind), i, s, s.fresh);
    }
    SortUnique(s.fresh, s.merged);
    const std::size_t total = s.keys.size() + s.fresh.size();
    s.merged.resize(total);
    s.mergedSlots.resize(total);
    s.mergedCollided.resize(total);
    for (std::size_t k = 0, f = 0, out = 0; out < total; ++out) {
        if (f == s.fresh.size() || (k < s.keys.size() && s.keys[k] < s.fresh[f])) {
            s.merged[out] = s.keys[k];
            s.mergedCollided[out] = s.collided[k];
            s.mergedSlots[out] = s.slots[k++];
        } else {
            s.merged[out] = s.fresh[f];
            s.mergedCollided[out] = 0;
            s.mergedSlots[out] = SlotsOf(s, s.fresh[f++]);
        }
    }
    s.keys.swap(s.merged);
    s.slots.swap(s.mergedSlots);
    s.collided.swap(s.mergedCollided);
    for (const auto& [kind, i] : s.drifters) s.drifted[s.reachStart[kind] + i] = 0;
}

// Brings the candidates up to date with the pass: found anew when there are none for these
// lists, when a shape has become finite, or when many colliders drifted; else the drifted
// colliders' pairs are found again.
void RefreshCandidates(StepShapes& s) {
    s.drifters.clear();
    if (!s.candidatesFound || !CollectDrifters(s.staticCircles, Kind::StaticCircle, s) ||
        !CollectDrifters(s.staticBoxes, Kind::StaticBox, s) || !CollectDrifters(s.dynamicCircles, Kind::DynamicCircle, s) ||
        !CollectDrifters(s.dynamicBoxes, Kind::DynamicBox, s) || s.drifters.size() > 16 + s.bounds.size() / 16) {
        FindCandidates(s);
        return;
    }
    if (s.drifters.empty()) return;
    RefindDrifters(s);
}

template <class C>
bool SameListed(const std::vector<Listed<C>>& a, const std::vector<Listed<C>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Listed<C>& x, const Listed<C>& y) { return x.collider == y.collider && x.active == y.active; });
}

// Keeps the candidates of the last step when the lists hold the same colliders with the same
// activity (the drift check then catches every move and resize since); else they are found anew.
void KeepOrDropCandidates(StepShapes& s) {
    if (!SameListed(s.staticCircles, s.sweptStaticCircles) || !SameListed(s.staticBoxes, s.sweptStaticBoxes) ||
        !SameListed(s.dynamicCircles, s.sweptDynamicCircles) || !SameListed(s.dynamicBoxes, s.sweptDynamicBoxes))
        s.candidatesFound = false;
    s.sweptStaticCircles = s.staticCircles;
    s.sweptStaticBoxes = s.staticBoxes;
    s.sweptDynamicCircles = s.dynamicCircles;
    s.sweptDynamicBoxes = s.dynamicBoxes;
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
        const Vector3 p = PhysicsWorldPosition(*transformManager_, *t);
        transformManager_->SetGlobalPosition(*t, {p.x + body->velocity.x * dt, p.y + body->velocity.y * dt, p.z});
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
    ClearInactiveTriggers(shapes.staticCircles, staticMet);
    ClearInactiveTriggers(shapes.staticBoxes, staticMet);
    ClearInactiveTriggers(shapes.dynamicCircles,
                          [&](std::size_t i) { return nSC + nSB + (nDC - i - 1) + nDB > 0 || firstDC < i; });
    ClearInactiveTriggers(shapes.dynamicBoxes,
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
        switch (section) {
        case CirclesOnStaticCircles:
            HandlePair(shapes, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.staticCircles[j], Kind::StaticCircle, overlaps);
            break;
        case CirclesOnStaticBoxes:
            HandlePair(shapes, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.staticBoxes[j], Kind::StaticBox, overlaps);
            break;
        case BoxesOnStatics:
            if (second)
                HandlePair(shapes, shapes.dynamicBoxes[i], Kind::DynamicBox, shapes.staticBoxes[j], Kind::StaticBox, overlaps);
            else
                HandlePair(shapes, shapes.dynamicBoxes[i], Kind::DynamicBox, shapes.staticCircles[j], Kind::StaticCircle, overlaps);
            break;
        case CirclesOnDynamics:
            if (second)
                HandlePair(shapes, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.dynamicBoxes[j], Kind::DynamicBox, overlaps);
            else
                HandlePair(shapes, shapes.dynamicCircles[i], Kind::DynamicCircle, shapes.dynamicCircles[j],
                           Kind::DynamicCircle, overlaps);
            break;
        default:
            HandlePair(shapes, shapes.dynamicBoxes[i], Kind::DynamicBox, shapes.dynamicBoxes[j], Kind::DynamicBox, overlaps);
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
