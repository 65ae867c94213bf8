#pragma once
// The engine assembled: its systems, listed once with their signatures, and the orders in which
// they are initialised, started and played, each a list of the systems; the component
// types of scene/ComponentTypes.h registered in list order; the hierarchy the ECS removes subtrees
// by, and the map hooks wired to the systems that answer them. This is the one place that names every
// system; everything finds a system through the ECS (GetSystem).
#include <vector>

#include "ecs/ECS.h"

// The systems in one of the orders, as many as the list of the systems names.
using SystemOrder = std::vector<System_Base*>;

// Creates the ECS, registers the systems and the component types, sets the signatures, wires the
// hierarchy and the map hooks, and initialises every system in the init order: the base
// initialisation of each first (the overriding Inits do not call it), then each one's own; the new
// world starts with the frame's state fresh (StartFrameState). Calling it again first shuts the
// previous ECS down.
void InitECS();
// Releases the ECS (ECS::Release).
void ShutdownECS();

// The three orders are lists of the systems in Engine.cpp, each checked at compile time to name
// every system of EngineSystems, the one list of them, once; these are their registered systems,
// made by InitECS (empty before it and after ShutdownECS).
// The init order: InitECS runs every system's base Init, then each one's own Init, in this order.
const SystemOrder& InitOrder();
// The play-start order: StartSystems calls each system's OnEntityAdded for its members in it.
const SystemOrder& StartOrder();
// The play order, used for both the per-frame and the fixed update.
const SystemOrder& PlayOrder();

// OnEntityAdded of every system for every member, in the start order (ECS::StartMembers).
void StartSystems();
