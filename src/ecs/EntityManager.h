#pragma once
// Owner of the entity ids: a first-in first-out queue of the free ids and each entity's signature.
//
// Ids come out as 0, 1, 2, ... after construction; a returned id goes to the back of the queue, so it
// is handed out again only after every id that was free before it. Every id is either free or
// living, never both: the living count plus the queue length is always Limits::MaxEntities.
#include <array>
#include <bitset>
#include <cstdint>

#include "ecs/Entity.h"

class EntityManager {
public:
    EntityManager();

    // Takes the oldest free id. Creating more than Limits::MaxEntities living entities is a fatal
    // error (AssertFail); callers that create many check FreeCount() first.
    Entity Create();
    // Frees a living id: clears its signature and puts it at the back of the queue. Returns false,
    // changing nothing, for an id that is out of range or not living.
    bool Destroy(Entity e);

    bool IsLiving(Entity e) const { return InEntityRange(e) && living_[e]; }
    std::uint32_t LivingCount() const { return livingCount_; }
    std::uint32_t FreeCount() const { return Limits::MaxEntities - livingCount_; }
    // The signature of an entity; an id out of range has the empty signature.
    Signature GetSignature(Entity e) const { return InEntityRange(e) ? signatures_[e] : Signature(); }
    void SetSignature(Entity e, Signature signature);
    // How many entities were created so far, and the number in that count of a living entity's
    // creation (a later creation has a larger number).
    std::uint64_t CreatedCount() const { return createdCount_; }
    std::uint64_t CreationNumber(Entity e) const { return InEntityRange(e) ? creationNumber_[e] : 0; }

private:
    friend struct EntityRef;
    // Counts the destructions of this id: outside ecs/, EntityRef tells whether an id still names
    // the entity it named, even if the id has been handed out again since.
    std::uint32_t Generation(Entity e) const { return InEntityRange(e) ? generation_[e] : 0; }

    std::uint32_t livingCount_ = 0;
    // Ring buffer of free ids: freeCount = MaxEntities - livingCount_, oldest at freeHead_.
    std::array<Entity, Limits::MaxEntities> free_;
    std::uint32_t freeHead_ = 0;
    std::array<Signature, Limits::MaxEntities> signatures_{};
    std::array<std::uint32_t, Limits::MaxEntities> generation_{};
    std::bitset<Limits::MaxEntities> living_;
    std::uint64_t createdCount_ = 0;
    std::array<std::uint64_t, Limits::MaxEntities> creationNumber_{};
};
