#pragma once
// The shapes the broad-phase passes work on: a compact copy of each listed collider's shape, its
// bounds where it stands in the pass, and the entities ("actors") the contacts move and push,
// placed from the components before the passes and stored back into them after.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Limits.h"
#include "core/Vector.h"
#include "ecs/Entity.h"
#include "gameplay/CollisionManifold.h"
#include "gameplay/PhysicsLanes.h"
#include "gameplay/PhysicsListed.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsShapes.h"

class Component_Transform;
class TransformManager;

namespace physics_step {

// The listed colliders stand in one array of slots, kind after kind in list order: the slot of
// collider i of kind k is slotStart[k] + i. The arrays below are indexed by slot.
struct PassShapes {
    std::array<std::uint32_t, KindCount> slotStart{};
    // The unwidened bounds of each collider where it stands in this pass: the whole plane for a
    // trigger (its pairs may exit, they are always tested), none for a shape that is not finite. A
    // candidate pair whose bounds are apart has no effect and is passed over. One more, past the
    // colliders' slots, is the spare slot: its bounds (not a number) meet nothing.
    // Kept as (maxX, maxY, -minX, -minY): bounds a meet bounds b when a's (minX, minY, -maxX,
    // -maxY) is at most b's kept form on every lane (x <= y exactly when -y <= -x), one
    // comparison (ReachTest).
    struct alignas(16) Reach {
        float maxX, maxY, negMinX, negMinY;
        static Reach Of(float minX, float minY, float maxX, float maxY) { return {maxX, maxY, -minX, -minY}; }
    };
    std::vector<Reach> reach;
    std::uint32_t spareSlot = 0;
    // The shape of each collider where it stands in the pass, with what a pair's handling reads;
    // all but the centre are set once per step. A box's corners are centre -/+ half extents, worked
    // out where needed.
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
    // What places each collider's shape, set once per step.
    struct SlotPlace {
        Vector2 offset;      // from the entity's position to the centre
        Vector2 extent;      // absolute half extents
        std::int32_t actor;  // its entity's actor
    };
    std::vector<SlotPlace> slotPlaces;
    // The layers each layer interacts with, one bit each.
    std::array<std::uint8_t, Limits::CollisionLayers> meetsLayers{};
    // The entities of the listed colliders, one each: the transform, the rigid body and its force,
    // summed here and written back after the passes. When every such transform is a root
    // (`keepPositions`), positions are kept here as well and written back once after the passes;
    // otherwise each move goes through the transform manager at once, since positions are then
    // read through parents. One more actor, past those of the entities (`spareActor`), has neither
    // transform nor body: it takes the amounts of the contact sides that do not change.
    struct Actor {
        Component_Transform* transform;
        Component_Rigidbody* body;
        Vector2 position;
        Vector2 force;
        bool moved;
    };
    std::vector<Actor> actors;
    std::int32_t spareActor = 0;
    // The contact side of each actor's body, read once (nothing changes velocities, masses or
    // elasticities while the passes run), at the actor's place + 1: the first is the side of no
    // body, actor -1.
    std::vector<ContactSide> sides;
    std::vector<std::int32_t> actorOf;  // by entity, -1 for none
    bool keepPositions = false;
    // The contacts of two solid colliders found in the pass, in order, between actors (-1: no
    // body): the first `solidContactCount` (the list has room for one per live candidate).
    struct SolidContact {
        float penetration;
        Vector2 normal;
        std::int32_t a, b;
    };
    std::vector<SolidContact> solidContacts;
    std::size_t solidContactCount = 0;
};

// How much a shape's bounds are widened beyond its extents so that they hold every point the
// shape tests can find overlapping, whatever the rounding (it grows with the coordinates).
inline float BoundsMargin(Vector2 centre, Vector2 extents) {
    return 1e-5f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + extents.x + extents.y);
}

// The bounds of a shape where it stands, as kept (see PassShapes::reach): min = centre - extent -
// margin and max = centre + extent + margin (BoundsMargin); the whole plane for a trigger, and
// none (they meet nothing) when they are not finite. The centre and the extent stand in lanes 0
// and 1.
inline PassShapes::Reach ReachOf(bool trigger, physics_lanes::Float4 centre, physics_lanes::Float4 extent) {
    using namespace physics_lanes;
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    if (trigger) return PassShapes::Reach::Of(-Infinity, -Infinity, Infinity, Infinity);
    const float margin = BoundsMargin({Lane<0>(centre), Lane<1>(centre)}, {Lane<0>(extent), Lane<1>(extent)});
    // All four at once, as kept: -min = (-centre + extent) + margin, which rounds to exactly
    // -((centre - extent) - margin) (rounding is symmetric about zero).
    const Float4 kept = LowHalves(centre, -centre) + LowHalves(extent, extent) + Float4(margin);
    // x - x is 0 for a finite x and not a number otherwise.
    if (!AllSet(kept - kept == Float4(0.0f))) return PassShapes::Reach::Of(Infinity, Infinity, -Infinity, -Infinity);
    PassShapes::Reach reach;
    StoreAligned(&reach.maxX, kept);
    return reach;
}
inline PassShapes::Reach ReachOf(bool trigger, const Vector2& centre, const Vector2& extent) {
    return ReachOf(trigger, physics_lanes::LoadPair(&centre.x), physics_lanes::LoadPair(&extent.x));
}

// Whether bounds meet given bounds `a`, set up once for testing many against it: a.min <= b.max
// and b.min <= a.max on both axes (see PassShapes::Reach). Meets answers 1 or 0, for counting.
class ReachTest {
public:
    explicit ReachTest(const PassShapes::Reach& a)
        // (-minX, -minY, maxX, maxY), then every sign turned: (minX, minY, -maxX, -maxY).
        : a_(-physics_lanes::Pick<2, 3, 0, 1>(Lanes(a))) {}
    std::uint32_t Meets(const PassShapes::Reach& b) const {
        // All four lanes set is the mask 15, the only one that reaches 16 when one is added.
        return (static_cast<std::uint32_t>(physics_lanes::Bits(a_ <= Lanes(b))) + 1u) >> 4;
    }

private:
    static physics_lanes::Float4 Lanes(const PassShapes::Reach& r) { return physics_lanes::LoadAligned(&r.maxX); }
    physics_lanes::Float4 a_;
};

inline CircleShape CircleOf(const PassShapes::SlotShape& s) { return {s.centre, s.halfWidth}; }
inline BoxShape BoxOf(const PassShapes::SlotShape& s) {
    return {s.centre, s.halfWidth, s.halfHeight, BoxMin(s.centre, s.halfWidth, s.halfHeight),
            BoxMax(s.centre, s.halfWidth, s.halfHeight), s.halfDiagonal};
}

// The shape test of a pair on the pass's shapes, outer collider first: the contact's normal
// points towards the outer collider's body for two circles or two boxes, towards the circle's
// body for circle and box.
ForceInline bool TestSlots(const PassShapes::SlotShape& a, const PassShapes::SlotShape& b, ShapeContact* contact) {
    if (a.circle)
        return b.circle ? CircleVsCircle(CircleOf(a), CircleOf(b), contact) : CircleVsBox(BoxOf(b), CircleOf(a), contact);
    return b.circle ? CircleVsBox(BoxOf(a), CircleOf(b), contact) : BoxVsBox(BoxOf(a), BoxOf(b), contact);
}

// The step as the pass shapes see it: their own data, the listed colliders (whose actors they
// set) and the physics system (its layer rules).
struct PassShapesStep {
    PassShapes& shapes;
    ListedColliders& listed;
    const PhysicsManager& physics;
};

// Gives each kind its slots for the step's lists.
void LayOutSlots(const PassShapesStep& s);
// Gathers the actors and sets every collider's pass shape and the static colliders' bounds,
// where they stand now (the static shapes are placed).
void SetPassShapes(const PassShapesStep& s, TransformManager& transforms);
// Places the dynamic colliders' shapes where their entities stand in this pass: world centre
// (the entity's world position + offset), then their bounds.
void PlaceDynamicShapes(const PassShapesStep& s, TransformManager& transforms);
// Resolves the pass's solid contacts in order, on the actors, and forgets them.
void ResolveSolidContacts(const PassShapesStep& s, TransformManager& transforms);
// After the passes: gives the dynamic colliders their last places, writes the actors' forces
// (and kept positions) back, and forgets the actors.
void StorePassShapes(const PassShapesStep& s, TransformManager& transforms);

} // namespace physics_step
