#include "gameplay/PhysicsManager.h"

#include <algorithm>
#include <string>

#include "core/EngineSettings.h"
#include "core/Log.h"
#include "ecs/ECS.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"

namespace {

// Erases the first entry equal to value; false when there is none.
template <class T>
bool EraseFirst(std::vector<T*>& list, const T* value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <class T>
void Replace(std::vector<T*>& list, const T* from, T* to) {
    std::replace(list.begin(), list.end(), const_cast<T*>(from), to);
}

// Moves the collider from the static to the end of the dynamic list; nothing when it is not static.
template <class T>
void MakeDynamic(T* collider, std::vector<T*>& staticList, std::vector<T*>& dynamicList) {
    if (EraseFirst(staticList, collider)) dynamicList.push_back(collider);
}

template <class T>
void RemoveFromLists(T* collider, std::vector<T*>& staticList, std::vector<T*>& dynamicList) {
    if (!EraseFirst(staticList, collider)) EraseFirst(dynamicList, collider);
}

constexpr const char* CollisionRulesKey = "CollisionRules";

[[noreturn]] void FailCollisionRules(const std::string& reason) {
    AssertFail(std::string(EditorSettingsPath) + ": \"" + CollisionRulesKey + "\" " + reason);
}

// The bits of a text of '0' and '1' whose first Limits::CollisionRuleBits characters count, the
// last counted one being bit 0.
std::bitset<Limits::CollisionRuleBits> ParseRuleBits(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '0' && text[i] != '1')
            FailCollisionRules("holds a character other than '0' and '1' at index " + std::to_string(i) +
                               ": invalid bitset char");
    }
    const std::size_t counted = std::min(text.size(), Limits::CollisionRuleBits);
    std::bitset<Limits::CollisionRuleBits> bits;
    for (std::size_t i = 0; i < counted; ++i) bits[counted - 1 - i] = text[i] == '1';
    return bits;
}

} // namespace

PhysicsManager* FindPhysicsManager() { return FindSystem<PhysicsManager>(); }

void PhysicsManager::AddRigidbody(Component_Rigidbody* body) {
    bodies.push_back(body);
    const Entity owner = body->owner;
    if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(owner))
        MakeDynamic(circle, staticCircles, dynamicCircles);
    else if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(owner))
        MakeDynamic(box, staticBoxes, dynamicBoxes);
}

void PhysicsManager::RemoveRigidbody(Component_Rigidbody* body) { EraseFirst(bodies, body); }

void PhysicsManager::AddCircleCollider(Component_CircleCollider* collider, bool dynamic) {
    (dynamic ? dynamicCircles : staticCircles).push_back(collider);
}

void PhysicsManager::AddAABBCollider(Component_AABBCollider* collider, bool dynamic) {
    (dynamic ? dynamicBoxes : staticBoxes).push_back(collider);
}

void PhysicsManager::RemoveCircleCollider(Component_CircleCollider* collider) {
    RemoveFromLists(collider, staticCircles, dynamicCircles);
}

void PhysicsManager::RemoveAABBCollider(Component_AABBCollider* collider) {
    RemoveFromLists(collider, staticBoxes, dynamicBoxes);
}

void PhysicsManager::MoveRigidbody(Component_Rigidbody* from, Component_Rigidbody* to) {
    if (from == to) return;
    EraseFirst(bodies, to);
    Replace(bodies, from, to);
}

template <class C>
void PhysicsManager::MoveCollider(C* from, C* to, std::vector<C*>& staticList, std::vector<C*>& dynamicList) {
    if (from == to) return;
    to->LeavePartners();
    RemoveFromLists(to, staticList, dynamicList);
    Replace(staticList, from, to);
    Replace(dynamicList, from, to);
    from->RepointPartners(to);
}

void PhysicsManager::MoveCircleCollider(Component_CircleCollider* from, Component_CircleCollider* to) {
    MoveCollider(from, to, staticCircles, dynamicCircles);
}

void PhysicsManager::MoveAABBCollider(Component_AABBCollider* from, Component_AABBCollider* to) {
    MoveCollider(from, to, staticBoxes, dynamicBoxes);
}

void PhysicsManager::LoadCollisionRules(const Json::Value& root) {
    if (root.isObject() && root.isMember(CollisionRulesKey)) {
        const Json::Value& rules = root[CollisionRulesKey];
        if (!rules.isString()) FailCollisionRules("is not a string");
        CollisionRules = ParseRuleBits(rules.asString());
    } else {
        CollisionRules.set(static_cast<std::size_t>(CollisionRuleBit(0, 0)));
    }
    CollisionRuleRowOffsets = CollisionRuleRowOffsetTable;
}

int PhysicsManager::CollisionRuleBit(int layerA, int layerB) const {
    const int lo = std::min(layerA, layerB), hi = std::max(layerA, layerB);
    if (lo < 0 || hi >= Limits::CollisionLayers) return -1;
    return 8 * lo - hi - CollisionRuleRowOffsets[static_cast<std::size_t>(lo)] + 7;
}

bool PhysicsManager::LayersInteract(int layerA, int layerB) const {
    const int bit = CollisionRuleBit(layerA, layerB);
    return bit >= 0 && CollisionRules.test(static_cast<std::size_t>(bit));
}
