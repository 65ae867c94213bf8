#pragma once
// The working data of PhysicsManager's fixed step, shared by the step itself (PhysicsStep.cpp)
// and the candidate pairs its passes test (PhysicsCandidates.cpp). Nothing else includes it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Limits.h"
#include "core/Vector.h"
#include "ecs/EntityRef.h"
#include "gameplay/CollisionManifold.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"

class Component_Transform;

namespace physics_step {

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
inline constexpr std::uint32_t IndexMask = 0x1FFFu;
static_assert(Limits::MaxEntities <= IndexMask + 1, "list indices fit a pass key");
// An entity has at most two colliders: places among all listed colliders fit 16 bits.
static_assert(2 * Limits::MaxEntities <= 65536, "places in the listed colliders fit 16 bits");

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

// The collider of the list that a key names, outer (first) or inner.
struct KeySides {
    std::uint32_t outerKind, i, innerKind, j;
};
// The outer list of each section, and the inner list of each section and inner list
// (section * 2 + inner).
inline constexpr std::uint8_t OuterKinds[] = {Kind::DynamicCircle, Kind::DynamicCircle, Kind::DynamicBox, Kind::DynamicCircle,
                                       Kind::DynamicBox};
inline constexpr std::uint8_t InnerKinds[] = {Kind::StaticCircle,  Kind::StaticCircle, Kind::StaticBox,  Kind::StaticBox,
                                       Kind::StaticCircle,  Kind::StaticBox,    Kind::DynamicCircle, Kind::DynamicBox,
                                       Kind::DynamicBox,    Kind::DynamicBox};

inline KeySides Sides(PassKey key) {
    return {OuterKinds[key >> 27], (key >> 14) & IndexMask, InnerKinds[(key >> 27) * 2 + ((key >> 13) & 1u)],
            key & IndexMask};
}

} // namespace physics_step

// The listed colliders of one step and the step's working data, kept between steps so the
// buffers are reused: the swept bounds and the candidate pairs found on them (with what tells
// when they must be found again), the compact shapes and entity caches the passes work on, the
// pass's contacts, and the events being delivered.
struct PhysicsManager::StepShapes {
    PhysicsManager* physics = nullptr;
    std::vector<physics_step::Listed<Component_CircleCollider>> staticCircles, dynamicCircles;
    std::vector<physics_step::Listed<Component_AABBCollider>> staticBoxes, dynamicBoxes;
    physics_step::RecordedPairs recorded;

    // Puts (a, b) into the event set unless this step has put it there already.
    void Record(EntityPairSet& set, physics_step::EventSet tag, Entity a, Entity b) {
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
    std::vector<physics_step::PassKey> keys, fresh, merged;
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
    std::vector<physics_step::Listed<Component_CircleCollider>> sweptStaticCircles, sweptDynamicCircles;
    std::vector<physics_step::Listed<Component_AABBCollider>> sweptStaticBoxes, sweptDynamicBoxes;
    // Index of each entity in the list of each kind (-1 when not listed there).
    std::array<std::vector<std::int32_t>, Component_Collider::PartnerKinds> indexOf;
    // The events of the step being delivered, as the entities the step saw.
    struct PendingEvent {
        EntityRef first, second;
    };
    std::array<std::vector<PendingEvent>, 4> pendingEvents;
};

namespace physics_step {

using StepShapes = PhysicsManager::StepShapes;

// How much a shape's bounds are widened beyond its extents so that they hold every point the
// shape tests can find overlapping, whatever the rounding (it grows with the coordinates).
inline float BoundsMargin(Vector2 centre, Vector2 extents) {
    return 1e-5f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + extents.x + extents.y);
}

// The candidate pairs of the passes (PhysicsCandidates.cpp).
// Keeps the last step's candidates when the lists hold the same colliders with the same activity,
// else has them found anew.
void KeepOrDropCandidates(StepShapes& s);
// Brings the candidates up to date with the pass's shapes.
void RefreshCandidates(StepShapes& s);

} // namespace physics_step
