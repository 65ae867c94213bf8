#pragma once
// The working data of PhysicsManager's fixed step, in its named parts: the listed colliders, the
// pass shapes, the broad phase and the events. Only the step's own files include it.
#include <array>
#include <cstdint>
#include <vector>

#include "gameplay/PhysicsBroadPhase.h"
#include "gameplay/PhysicsEvents.h"
#include "gameplay/PhysicsListed.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsPassShapes.h"

// Kept between steps so the buffers are reused.
struct PhysicsManager::StepData {
    PhysicsManager* physics = nullptr;
    physics_step::ListedColliders listed;
    // Index of each entity in the list of each kind (-1 when not listed there; all -1 between
    // steps).
    std::array<std::vector<std::int32_t>, physics_step::KindCount> indexOf;
    physics_step::PassShapes shapes;
    physics_step::BroadPhase broad;
    physics_step::StepEvents events;
};
