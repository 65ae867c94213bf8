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
    // All -1 between steps.
    physics_step::ListIndices indexOf;
    physics_step::PassShapes shapes;
    physics_step::BroadPhase broad;
    physics_step::StepEvents events;
    // The inactive triggers the test of every pair meets in a pass, in list order: their contacts
    // are cleared at the start of each broad-phase pass.
    std::vector<Component_Collider*> inactiveTriggers;
};

namespace physics_step {
using StepData = PhysicsManager::StepData;
} // namespace physics_step
