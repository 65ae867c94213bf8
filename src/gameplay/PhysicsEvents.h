#pragma once
// The events of a physics step: the trigger contacts that enter, stay and exit, and the collisions
// of solid colliders, gathered in PhysicsManager's four sets during the passes (each pair once a
// step) and delivered to both entities' scripts after them (PhysicsManager::DispatchEvents).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ecs/EntityRef.h"
#include "gameplay/PhysicsListed.h"
#include "gameplay/PhysicsManager.h"

namespace physics_step {

// The event pairs recorded in one step, tagged by set: an open-addressing set of keys, so that a
// pair found again in a later pass skips the event set (which holds it already) at the cost of
// one probe.
class RecordedPairs {
public:
    // Forgets every key.
    void Clear() {
        if (used_ != 0) std::fill(slots_.begin(), slots_.end(), Empty);
        used_ = 0;
    }
    // Adds the key; true when it was not there.
    bool Insert(std::uint64_t key) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(key); ; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i] == Empty) {
                slots_[i] = key;
                ++used_;
                return true;
            }
        }
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, 2 * old.size()), Empty);
        used_ = 0;
        for (const std::uint64_t key : old)
            if (key != Empty) Insert(key);
    }
    std::vector<std::uint64_t> slots_;
    std::size_t used_ = 0;
};

enum EventSet : std::uint64_t { EnterSet, StaySet, ExitSet, CollisionSet };

// The step's record of its events, kept between steps so the buffers are reused.
struct StepEvents {
    RecordedPairs recorded;
    // The events of the step being delivered, as the entities the step saw, one list per event.
    struct Pending {
        EntityRef first, second;
    };
    std::array<std::vector<Pending>, 4> pending;

    // Puts (a, b) into the event set unless this step has put it there already.
    void Record(EntityPairSet& set, EventSet tag, Entity a, Entity b) {
        if (recorded.Insert(tag << 48 | std::uint64_t{a} << 24 | b)) set.Emplace(a, b);
    }
};

// A pair with one trigger that the shape test has just run on, A the outer collider: overlapping,
// a pair in contact stays, else it enters and each records the other in its partner set of the
// other's kind; apart, a pair in contact exits and both forget it.
void RecordTriggerPair(PhysicsManager& physics, StepEvents& events, Component_Collider& a, Kind kindA,
                       Component_Collider& b, Kind kindB, bool overlap);

// Delivers the step's events through physics.deliverEvent and empties the four sets (see
// PhysicsManager::DispatchEvents).
void DeliverEvents(PhysicsManager& physics, StepEvents& events);

} // namespace physics_step
