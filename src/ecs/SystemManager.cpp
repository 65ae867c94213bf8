#include "ecs/SystemManager.h"

void SystemManager::OnSignatureChanged(Entity entity, Signature signature) {
    for (Entry& entry : entries_) {
        bool matches = false;
        for (const Signature& accepted : entry.signatures)
            if ((signature & accepted) == accepted) {
                matches = true;
                break;
            }
        if (matches)
            entry.base->entities.insert(entity);
        else
            entry.base->entities.erase(entity);
    }
}

void SystemManager::OnEntityDestroyed(Entity entity) {
    for (Entry& entry : entries_) entry.base->entities.erase(entity);
}
