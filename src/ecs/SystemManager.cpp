/*
 * Keeps each system's entity set in step with entity signatures. Refile decides one system's
 * membership, and its callers differ in how many systems they visit. IndexConcernedSystems builds
 * per-bit lists, which serve single-type changes and the destruction of entities with few
 * components without a scan of every system.
 */
#include "ecs/SystemManager.h"

void SystemManager::Refile(Entry& entry, Entity entity, Signature signature) {
    // An alternative matches when all its bits are present: accepted 0110 fits signature 0111 but
    // not 0101.
    for (const Signature& accepted : entry.signatures)
        if ((signature & accepted) == accepted) {
            entry.base->entities.insert(entity);
            return;
        }
    entry.base->entities.erase(entity);
}

void SystemManager::OnSignatureChanged(Entity entity, Signature signature) {
    for (Entry& entry : entries_) Refile(entry, entity, signature);
}

void SystemManager::IndexConcernedSystems() {
    for (std::size_t bit = 0; bit < concerned_.size(); ++bit) {
        concerned_[bit].clear();
        concernedSets_[bit].clear();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].relevantBits.test(bit)) {
                concerned_[bit].push_back(static_cast<std::uint8_t>(i));
                // The set lives inside the shared system object, so this pointer stays good when
                // entries_ reallocates.
                concernedSets_[bit].push_back(&entries_[i].base->entities);
            }
    }
}

void SystemManager::OnSignatureChanged(Entity entity, Signature previous, Signature signature) {
    const unsigned long changed = (previous ^ signature).to_ulong();
    // Clearing the lowest set bit leaves zero only for a single bit: going from 0101 to 0111
    // changes 0010, so bit 1 is looked up.
    if (changed != 0 && (changed & (changed - 1)) == 0) {  // one type added or removed
        const auto bit = static_cast<std::size_t>(__builtin_ctzl(changed));
        for (const std::uint8_t i : concerned_[bit]) Refile(entries_[i], entity, signature);
        return;
    }
    for (Entry& entry : entries_)
        if ((entry.relevantBits & Signature(changed)).any()) Refile(entry, entity, signature);
}

void SystemManager::OnEntityDestroyed(Entity entity, Signature lastSignature) {
    const unsigned long bits = lastSignature.to_ulong();
    const unsigned long withoutLowest = bits & (bits - 1);
    // Two clearings turn 0111 into 0100, so three components take the scan; 0110 ends at 0 and
    // does not.
    if ((withoutLowest & (withoutLowest - 1)) != 0) {  // more than two components
        for (Entry& entry : entries_)
            if ((entry.relevantBits & lastSignature).any()) entry.base->entities.erase(entity);
        return;
    }
    // Few components: erasing from the systems that name them is quicker (a second erase does
    // nothing).
    for (unsigned long rest = bits; rest != 0; rest &= rest - 1)
        for (ECS::EntitySet* set : concernedSets_[static_cast<std::size_t>(__builtin_ctzl(rest))]) set->erase(entity);
}
