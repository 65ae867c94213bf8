#pragma once
// 2D rigid-body physics of entities with a Component_Rigidbody and a collider.
//
// The rigid-body list and the four collider lists, one per collider kind (static circles, static
// boxes, dynamic circles, dynamic boxes; a collider is dynamic when its entity has a rigid body),
// name entities, each in registration order: an entity has at most one body and one collider of
// each shape, so the list and the id name the component, and component arrays may move
// components freely. The components file themselves here when they are attached; a destroyed
// entity leaves every list and its colliders leave their partners' contact sets
// (OnEntityDestroying).
//
// Each fixed step integrates the bodies, runs CollisionPassesPerStep passes of shape tests over
// the collider pairs (resolving solid contacts after each pass, recording trigger and collision
// events), and then delivers the events to the scripts of both entities. Casts and the box probe
// answer queries on the shapes the step last placed. Main thread only.
//
// The events reach the scripts through `deliverEvent`, which the engine assembly sets.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <json/value.h>

#include "core/Limits.h"
#include "core/Vector.h"
#include "ecs/Entity.h"
#include "ecs/System_Base.h"
#include "gameplay/CollisionManifold.h"
#include "scene/Component_Collider.h"

class Component_AABBCollider;
class Component_CircleCollider;
class Component_Rigidbody;

// The answer of a ray or sphere cast: the entity hit (NoEntity for none), the point (z 0) and the
// distance along the cast.
struct RayCastResult {
    std::uint32_t entity = NoEntity;
    Vector3 point;
    float distance = 0.0f;
};

// An ordered pair of entities: first is the collider tested (or clearing its contacts), second
// its partner. (a, b) and (b, a) are different pairs.
struct EntityPair {
    Entity first = NoEntity;
    Entity second = NoEntity;
    bool operator==(const EntityPair& other) const { return first == other.first && second == other.second; }
};

// Both ids mixed as one 64-bit value. (Combining the ids' own hashes by xor would put the pairs
// of neighbouring ids, which neighbouring colliders mostly have, into a handful of buckets: a step
// with hundreds of contacts then spends its time walking their chains.)
struct EntityPairHash {
    std::size_t operator()(const EntityPair& pair) const {
        const std::uint64_t mixed = (std::uint64_t{pair.first} << 32 | pair.second) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed ^ mixed >> 32);
    }
};

// A set of pairs that iterates in the order they were first put in: the pairs in a list, and an
// open-addressing table of their places (a power of two in size, at most half full) keyed by
// EntityPairHash. Clearing keeps the room.
class EntityPairSet {
public:
    using value_type = EntityPair;
    using const_iterator = std::vector<EntityPair>::const_iterator;

    // Inserts the pair unless the set holds it already.
    void Emplace(Entity first, Entity second) {
        const EntityPair pair{first, second};
        if (2 * (pairs_.size() + 1) > places_.size()) Grow();
        std::uint32_t& place = places_[Slot(pair)];
        if (place != 0) return;
        pairs_.push_back(pair);
        place = static_cast<std::uint32_t>(pairs_.size());
    }
    std::size_t count(const EntityPair& pair) const { return !places_.empty() && places_[Slot(pair)] != 0; }
    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }
    void clear();

private:
    // The table slot that holds the pair, or the empty one where it would go.
    std::size_t Slot(const EntityPair& pair) const {
        const std::size_t mask = places_.size() - 1;
        std::size_t i = EntityPairHash{}(pair) & mask;
        while (places_[i] != 0 && !(pairs_[places_[i] - 1] == pair)) i = (i + 1) & mask;
        return i;
    }
    void Grow();

    std::vector<EntityPair> pairs_;
    std::vector<std::uint32_t> places_;  // 1 + the pair's place in pairs_; 0 for an empty slot
};

// The four events of a step, in the order they are delivered.
enum class PhysicsEvent { TriggerEnter, TriggerStay, TriggerExit, Collision };

class PhysicsManager : public System_Base {
public:
    // Reads the "CollisionRules" member of the parsed "Settings/EditorSettings.json" document (a
    // missing or unreadable file gives null). A text of '0' and '1' replaces the rules: its last
    // character is bit 0, the one before it bit 1, and so on; only the first 36 characters count
    // (the rest must still be '0' or '1'); a shorter text leaves the leading bits clear, an empty
    // one clears them all. Without the member (also for a null or non-object document) bit 7 is
    // added: layer 0 meets layer 0. A member that is not a string, or holds another character, is
    // a fatal configuration error (AssertFail naming the file and the key).
    void LoadCollisionRules(const Json::Value& root);
    // The rule bit of an unordered pair of collider layers: with lo = min and hi = max,
    // 8 lo - hi - CollisionRuleRowOffsets[lo] + 7, so the pairs stand row by row from (0,0) = bit 7
    // down to (0,7) = bit 0, then (1,1) = bit 14 .. (1,7) = bit 8, up to (7,7) = bit 35.
    // -1 when a layer lies outside 0..7.
    int CollisionRuleBit(int layerA, int layerB) const;
    // Whether colliders on these layers interact in the step; layers outside 0..7 interact with
    // nothing.
    bool LayersInteract(int layerA, int layerB) const;

    static constexpr std::array<std::int32_t, Limits::CollisionLayers> CollisionRuleRowOffsetTable = {
        0, 0, 1, 3, 6, 10, 15, 21};
    // One bit per unordered layer pair (CollisionRuleBit); all clear until the rules are loaded.
    std::bitset<Limits::CollisionRuleBits> CollisionRules;
    // How far each lower layer's row is shifted in the bit formula; refilled by LoadCollisionRules.
    std::array<std::int32_t, Limits::CollisionLayers> CollisionRuleRowOffsets = CollisionRuleRowOffsetTable;

    // One fixed step of TimeScale / 60 seconds: Simulate, then DispatchEvents.
    void FixedUpdate() override;
    // The physics work of a step: integration, the static shapes placed, the collision passes. The
    // step's events are gathered in the four sets.
    void Simulate();
    // Delivers the gathered events through deliverEvent (enter, stay, exit, collision; each pair
    // to both entities) and empties the sets. A pair whose entities a script destroyed meanwhile
    // is not delivered.
    void DispatchEvents();
    // Called with the event, the entity whose scripts receive it and the other entity; unset, the
    // events are dropped.
    std::function<void(PhysicsEvent, Entity, Entity)> deliverEvent;
    // Whether a delivery can reach a script at all now; unset counts as yes. When it answers no,
    // the step's events are dropped without a delivery: none could run a script, so none could
    // have an effect.
    std::function<bool()> eventsHeard;
    // Drops the entity from every list and takes its colliders out of their partners' sets.
    void OnEntityDestroying(Entity entity) override;
    // Puts (owner, partner) into the exit set for every partner of the collider, removes the
    // collider from each partner's sets, and empties its own four sets.
    void ClearContacts(Component_Collider& collider);

    // Appends the body's entity to the body list; then moves the entity's circle collider, else its
    // box collider, from the static list of its kind to the end of the dynamic one (only a collider
    // that is on the static list moves).
    void AddRigidbody(Component_Rigidbody* body);
    // Appends the collider's entity to the dynamic list of its shape when `dynamic`, else to the
    // static one.
    void AddCollider(Component_Collider* collider, bool dynamic);

    // World centre := world position of the entity's transform (brought up to date) + offset;
    // min and max := centre -/+ the half extents.
    void UpdateAABBBounds(Component_AABBCollider& box);
    // World centre of a circle, likewise.
    void UpdateCircleCentre(Component_CircleCollider& circle);
    // Places every static circle and box (UpdateCircleCentre, UpdateAABBBounds), as each step does
    // before its passes.
    void PlaceStaticShapes();

    // Queries on the shapes the step last placed. The filters: colliders whose entity is inactive
    // here are never hit; triggers only with includeTriggers; a layer only when the mask's bit
    // (layer & 31) is set. Colliders are visited as static circles, dynamic circles, static boxes,
    // dynamic boxes; the nearest hit strictly closer than |to - from| wins, the earlier on ties.
    // A miss answers NoEntity, the point `to` and the distance |to - from|; a zero-length or
    // non-finite cast (or radius) always misses, a non-finite one with the point (0, 0, 0) and
    // distance 0.
    RayCastResult RayCast(Vector2 from, Vector2 to, bool includeTriggers, std::uint32_t mask) const;
    // A circle of `radius` swept from `from` to `to`.
    RayCastResult SphereCast(Vector2 from, Vector2 to, float radius, bool includeTriggers, std::uint32_t mask) const;
    // Whether a box of this size centred there overlaps any collider whose entity is active here,
    // whatever its layer or trigger flag. False for non-finite arguments.
    bool BoxOverlapsAny(Vector2 centre, float width, float height) const;

    // Distances along the segment from `from` to `to` at which it first meets the shape: 0 when
    // `from` lies inside, NoHitDistance for a miss.
    static float RayVsCircle(Vector2 from, Vector2 to, const Component_CircleCollider& circle);
    static float RayVsAABB(Vector2 from, Vector2 to, const Component_AABBCollider& box);
    static float SphereCastVsCircle(Vector2 from, Vector2 to, float radius, const Component_CircleCollider& circle);
    static float SphereCastVsAABB(Vector2 from, Vector2 to, float radius, const Component_AABBCollider& box);
    static constexpr float NoHitDistance = std::numeric_limits<float>::max();

    // Appends a contact between two bodies (null for a collider without one).
    void AddContact(Component_Rigidbody* a, Component_Rigidbody* b, float penetration, Vector2 normal);

    std::vector<Entity> bodies;
    // The collider lists, indexed by Component_Collider::PartnerKind.
    std::array<std::vector<Entity>, Component_Collider::PartnerKinds> colliders;

    // Contacts found in the current pass; empty between passes.
    std::vector<CollisionManifold> contacts;
    // Events gathered during one step; empty between steps.
    EntityPairSet enterEvents, stayEvents, exitEvents, collisionEvents;

    // Acceleration of every body; (0, 0) until a map from the list sets it.
    Vector2 gravity;

    // How a pass finds the pairs it tests. The broad phase tests only the pairs whose bounds meet
    // (and the pairs in contact), in the order of the test of every pair, which gives the same
    // result. The every-pair reference tests every pair on the components themselves: it is the
    // plain form of the step that the broad phase is checked against.
    enum class PairSearch { BroadPhase, EveryPairReference };
    PairSearch pairSearch = PairSearch::BroadPhase;

    // The working data of the step (PhysicsStepData.h).
    struct StepData;
    PhysicsManager();
    ~PhysicsManager() override;

private:
    // World position of the collider's entity (matrix brought up to date) + its offset.
    Vector2 WorldCentre(const Component_Collider& collider) const;
    // UpdateCircleCentre or UpdateAABBBounds, by the collider's shape.
    void PlaceShape(Component_Collider& collider);
    void Integrate(float dt);
    void RunPass(StepData& step);
    void TestEveryPairReference(StepData& step);
    void TestCandidatePairs(StepData& step);
    template <class Test>
    RayCastResult Cast(Vector2 from, Vector2 to, bool includeTriggers, std::uint32_t mask, Test test) const;

    std::unique_ptr<StepData> step_;
};
