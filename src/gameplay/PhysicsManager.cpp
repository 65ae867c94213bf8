/*
 * Keeps the lists of bodies and colliders that a physics step walks, and the table of which layers
 * may meet. A collider is filed as static or dynamic when it is added, and a body added later
 * moves it from the static list to the dynamic one. Destroying an entity undoes both
 * registrations. Until the rules are loaded every rule bit is clear, so no two layers interact.
 */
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
bool EraseFirst(std::vector<Entity>& list, Entity value) {
    // The erase shifts later entries down instead of swapping in the last one, which keeps the
    // list in registration order.
    const auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

constexpr Component_Collider::PartnerKind KindOf(bool circle, bool dynamic) {
    return Component_Collider::KindOf(circle, dynamic);
}

constexpr const char* CollisionRulesKey = "CollisionRules";

[[noreturn]] void FailCollisionRules(const std::string& reason) {
    AssertFail(std::string(EditorSettingsPath) + ": \"" + CollisionRulesKey + "\" " + reason);
}

// The bits of a text of '0' and '1' whose first Limits::CollisionRuleBits characters count, the
// last counted one being bit 0.
std::bitset<Limits::CollisionRuleBits> ParseRuleBits(const std::string& text) {
    // The whole text is checked, including characters past the counted ones.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '0' && text[i] != '1')
            FailCollisionRules("holds a character other than '0' and '1' at index " + std::to_string(i) +
                               ": invalid bitset char");
    }
    const std::size_t counted = std::min(text.size(), Limits::CollisionRuleBits);
    std::bitset<Limits::CollisionRuleBits> bits;
    // The text reads highest bit first: "011" has counted = 3, so bit 2 is clear and bits 1 and 0
    // are set.
    for (std::size_t i = 0; i < counted; ++i) bits[counted - 1 - i] = text[i] == '1';
    return bits;
}

} // namespace

void PhysicsManager::AddRigidbody(Component_Rigidbody* body) {
    const Entity owner = body->owner;
    bodies.push_back(owner);
    // Only one collider moves: the circle, else the box.
    const bool circle = HasComponent<Component_CircleCollider>(owner);
    if (!circle && !HasComponent<Component_AABBCollider>(owner)) return;
    // Appending only after a successful erase keeps a collider that is already dynamic from being
    // listed twice.
    if (EraseFirst(colliders[KindOf(circle, false)], owner)) colliders[KindOf(circle, true)].push_back(owner);
}

void PhysicsManager::AddCollider(Component_Collider* collider, bool dynamic) {
    colliders[KindOf(collider->IsCircle(), dynamic)].push_back(collider->owner);
}

void PhysicsManager::OnEntityDestroying(Entity entity) {
    for (const bool circle : {true, false})
        if (Component_Collider* collider = PartnerCollider(entity, KindOf(circle, false))) {
            collider->LeavePartners();
            // The collider may be on either list of its shape, so the dynamic one is tried when
            // the static one lacks it.
            if (!EraseFirst(colliders[KindOf(circle, false)], entity))
                EraseFirst(colliders[KindOf(circle, true)], entity);
        }
    if (HasComponent<Component_Rigidbody>(entity)) EraseFirst(bodies, entity);
}

void PhysicsManager::LoadCollisionRules(const Json::Value& root) {
    if (root.isObject() && root.isMember(CollisionRulesKey)) {
        const Json::Value& rules = root[CollisionRulesKey];
        if (!rules.isString()) FailCollisionRules("is not a string");
        CollisionRules = ParseRuleBits(rules.asString());
    } else {
        // This adds to the rules already held; other set bits stay.
        CollisionRules.set(static_cast<std::size_t>(CollisionRuleBit(0, 0)));
    }
    CollisionRuleRowOffsets = CollisionRuleRowOffsetTable;
}

int PhysicsManager::CollisionRuleBit(int layerA, int layerB) const {
    const int lo = std::min(layerA, layerB), hi = std::max(layerA, layerB);
    if (lo < 0 || hi >= Limits::CollisionLayers) return -1;
    // Layers 5 and 2 give lo = 2, hi = 5 and 16 - 5 - 1 + 7 = 17. The offset closes the gap left
    // by rows that shorten as lo grows.
    return 8 * lo - hi - CollisionRuleRowOffsets[static_cast<std::size_t>(lo)] + 7;
}

bool PhysicsManager::LayersInteract(int layerA, int layerB) const {
    const int bit = CollisionRuleBit(layerA, layerB);
    // The sign test must come first: -1 cast to size_t would be far out of range, and bitset::test
    // throws on that.
    return bit >= 0 && CollisionRules.test(static_cast<std::size_t>(bit));
}
