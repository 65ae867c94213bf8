#pragma once
// 2D rigid-body physics of entities with a Component_Rigidbody and a collider.
//
// Registration bookkeeping: the rigid-body list and the four collider lists (static circles,
// static boxes, dynamic circles, dynamic boxes; a collider is dynamic when its entity has a rigid
// body), each in registration order, and the event sets of one step. The components file
// themselves here when they are attached and leave when they are detached.
//
// Lists and partner sets hold addresses of component-array slots. When an array moves a component
// into the hole a removal left, the component that held the hole is unregistered and every entry
// naming the moved component's old slot is re-pointed at its new one (MoveRigidbody,
// MoveCollider), so no list or set ever names a slot that holds another entity's component.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include <json/value.h>

#include "core/Limits.h"
#include "core/Vector.h"
#include "ecs/Entity.h"
#include "ecs/System_Base.h"

class Component_AABBCollider;
class Component_CircleCollider;
class Component_Collider;
class Component_Rigidbody;

// An ordered pair of entities: first is the collider tested (or clearing its contacts), second
// its partner. (a, b) and (b, a) are different pairs.
struct EntityPair {
    Entity first = NoEntity;
    Entity second = NoEntity;
    bool operator==(const EntityPair& other) const { return first == other.first && second == other.second; }
};

struct EntityPairHash {
    std::size_t operator()(const EntityPair& pair) const {
        return std::hash<Entity>()(pair.first) ^ std::hash<Entity>()(pair.second);
    }
};

class EntityPairSet : public std::unordered_set<EntityPair, EntityPairHash> {
public:
    // Inserts the pair unless the set holds it already.
    void Emplace(Entity first, Entity second) { insert(EntityPair{first, second}); }
};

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

    // Appends the body to the body list; then moves the entity's circle collider, else its box
    // collider, from the static list of its kind to the end of the dynamic one (only a collider
    // that is on the static list moves).
    void AddRigidbody(Component_Rigidbody* body);
    // Erases the first entry equal to the body; nothing when it is not listed.
    void RemoveRigidbody(Component_Rigidbody* body);

    // Appends the collider to the dynamic list of its kind when `dynamic`, else to the static one.
    void AddCircleCollider(Component_CircleCollider* collider, bool dynamic);
    void AddAABBCollider(Component_AABBCollider* collider, bool dynamic);
    // Erases the first entry equal to the collider from the static list of its kind or, when it is
    // not there, from the dynamic one; nothing when it is on neither.
    void RemoveCircleCollider(Component_CircleCollider* collider);
    void RemoveAABBCollider(Component_AABBCollider* collider);

    // A component array is about to move `from` (the moved entity's component) into `to` (the
    // hole): the component in `to` is unregistered (lists and partners' sets), then every entry
    // naming `from` names `to`.
    void MoveRigidbody(Component_Rigidbody* from, Component_Rigidbody* to);
    void MoveCircleCollider(Component_CircleCollider* from, Component_CircleCollider* to);
    void MoveAABBCollider(Component_AABBCollider* from, Component_AABBCollider* to);

    std::vector<Component_Rigidbody*> bodies;
    std::vector<Component_CircleCollider*> staticCircles;
    std::vector<Component_AABBCollider*> staticBoxes;
    std::vector<Component_CircleCollider*> dynamicCircles;
    std::vector<Component_AABBCollider*> dynamicBoxes;

    // Events gathered during one step.
    EntityPairSet enterEvents, stayEvents, exitEvents, collisionEvents;

    // Acceleration of every body; (0, 0) until a map from the list sets it.
    Vector2 gravity;

private:
    template <class C>
    void MoveCollider(C* from, C* to, std::vector<C*>& staticList, std::vector<C*>& dynamicList);
};

// The registered PhysicsManager, or null while no ECS runs.
PhysicsManager* FindPhysicsManager();
