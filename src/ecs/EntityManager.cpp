/*
 * Keeps the free entity ids in a ring that Create takes from at the head and Destroy refills at
 * the tail.
 */
#include "ecs/EntityManager.h"

#include <string>

#include "core/Log.h"

EntityManager::EntityManager() {
    for (Entity e = 0; e < Limits::MaxEntities; ++e) free_[e] = e;
}

Entity EntityManager::Create() {
    if (livingCount_ == Limits::MaxEntities)
        AssertFail("Too many entities: all " + std::to_string(Limits::MaxEntities) + " ids are in use");
    const Entity e = free_[freeHead_];
    freeHead_ = (freeHead_ + 1) % Limits::MaxEntities;
    ++livingCount_;
    living_[e] = true;
    creationNumber_[e] = ++createdCount_;
    return e;
}

bool EntityManager::Destroy(Entity e) {
    if (!IsLiving(e)) return false;
    signatures_[e].reset();
    // Must run before livingCount_ drops, since FreeCount() locates the tail: with 4 ids, head 3
    // and 2 free, the slot is (3 + 2) % 4 = 1.
    free_[(freeHead_ + FreeCount()) % Limits::MaxEntities] = e;
    --livingCount_;
    living_[e] = false;
    ++generation_[e];
    return true;
}

void EntityManager::SetSignature(Entity e, Signature signature) {
    // Ignoring ids that are not living keeps a free id's signature empty for its next Create.
    if (IsLiving(e)) signatures_[e] = signature;
}
