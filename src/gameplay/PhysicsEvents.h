#pragma once
// The events of a physics step: the trigger contacts that enter, stay and exit, and the collisions
// of solid colliders, gathered in PhysicsManager's four sets during the passes (each pair once a
// step) and delivered to both entities' scripts after them (PhysicsManager::DispatchEvents).
#include <array>
#include <vector>

#include "ecs/EntityRef.h"
#include "gameplay/PhysicsListed.h"
#include "gameplay/PhysicsManager.h"

namespace physics_step {

// The delivery of a step's events, kept between steps so the buffers are reused.
struct StepEvents {
    // The events of the step being delivered, as the entities the step saw, one list per event.
    struct Pending {
        EntityRef first, second;
    };
    std::array<std::vector<Pending>, 4> pending;
};

// A pair with one trigger that the shape test has just run on, A the outer collider: overlapping,
// a pair in contact stays, else it enters and each records the other in its partner set of the
// other's kind; apart, a pair in contact exits and both forget it.
void RecordTriggerPair(PhysicsManager& physics, Component_Collider& a, Kind kindA, Component_Collider& b, Kind kindB,
                       bool overlap);

// Delivers the step's events through physics.deliverEvent and empties the four sets (see
// PhysicsManager::DispatchEvents).
void DeliverEvents(PhysicsManager& physics, StepEvents& events);

} // namespace physics_step
