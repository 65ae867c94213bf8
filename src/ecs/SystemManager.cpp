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

void SystemManager::OnSignatureChanged(Entity entity, Signature previous, Signature signature) {
    const Signature changed = previous ^ signature;
    for (Entry& entry : entries_)
        if ((entry.relevantBits & changed).any()) Refile(entry, entity, signature);
}

void SystemManager::OnEntityDestroyed(Entity entity, Signature lastSignature) {
    for (Entry& entry : entries_)
        if ((entry.relevantBits & lastSignature).any()) entry.base->entities.erase(entity);
}
