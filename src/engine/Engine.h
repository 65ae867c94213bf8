#pragma once
// The engine assembled: its systems (Limits::SystemCount), listed once with their signatures and
// their places in the orders in which they are initialised, started and played; the component
// types of scene/ComponentTypes.h registered in list order; the hierarchy the ECS removes subtrees
// by, and the map hooks wired to the systems that answer them. This is the one place that names every
// system; everything finds a system through the ECS (GetSystem).
#include <array>

#include "core/Limits.h"
#include "ecs/ECS.h"

using SystemOrder = std::array<System_Base*, Limits::SystemCount>;

// Creates the ECS, registers the systems and the component types, sets the signatures, wires the
// hierarchy and the map hooks, and initialises every system in the init order: the base
// initialisation of each first (the overriding Inits do not call it), then each one's own. Calling
// it again first shuts the previous ECS down.
void InitECS();
// Releases the ECS (ECS::Release).
void ShutdownECS();

// Each system's place in the three orders is its rank in EngineSystems (Engine.cpp), the one list
// of the systems; these arrays are derived from it.
// The init order: InitECS runs every system's base Init, then each one's own Init, in this order.
SystemOrder InitOrder();
// The play-start order: StartSystems calls each system's OnEntityAdded for its members in it.
SystemOrder StartOrder();
// The play order, used for both the per-frame and the fixed update. Null entries before InitECS.
SystemOrder PlayOrder();

// OnEntityAdded of every system for every member, in the start order (ECS::StartMembers).
void StartSystems();
