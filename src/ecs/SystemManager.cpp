#include "ecs/SystemManager.h"

void SystemManager::Refile(Entry& entry, Entity entity, Signature signature) {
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
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].relevantBits.test(bit)) concerned_[bit].push_back(static_cast<std::uint8_t>(i));
    }
}

void SystemManager::OnSignatureChanged(Entity entity, Signature previous, Signature signature) {
    const Signature changed = previous ^ signature;
    if (changed.count() == 1) {
        const auto bit = static_cast<std::size_t>(__builtin_ctzl(changed.to_ulong()));
        for (const std::uint8_t i : concerned_[bit]) Refile(entries_[i], entity, signature);
        return;
    }
    for (Entry& entry : entries_)
        if ((entry.relevantBits & changed).any()) Refile(entry, entity, signature);
}

void SystemManager::OnEntityDestroyed(Entity entity, Signature lastSignature) {
    if (lastSignature.count() > 2) {
        for (Entry& entry : entries_)
            if ((entry.relevantBits & lastSignature).any()) entry.base->entities.erase(entity);
        return;
    }
    // Few components: erasing from the systems that name them is quicker (a second erase does
    // nothing).
    for (unsigned long bits = lastSignature.to_ulong(); bits != 0; bits &= bits - 1)
        for (const std::uint8_t i : concerned_[static_cast<std::size_t>(__builtin_ctzl(bits))])
            entries_[i].base->entities.erase(entity);
}
