#pragma once
// Turns prefab records into live entities: one entity per node with the node's component records
// copied onto it, the hierarchy of the node tree, and each nested prefab instance placed with its
// own local values and script overrides. Main thread only; the records are only read.
//
// Guards: a nested instance whose prefab is not loaded, or that would instantiate a prefab inside
// itself (directly or through others), is skipped with a message, given once per prefab and record
// however many uses meet it; overrides for an instance root without a script component are dropped
// with a message; a tree that would not fit in the free entity ids, or whose walk looks at more than
// Limits::MaxInstantiationRecords records, is not created at all (reported; the result is NoEntity,
// as for a missing prefab). The tree is walked once before it is built, and the walk stops as soon
// as it passes either bound, so the refusal of a tree whose nested prefabs nest others several times
// over, however deep, comes at once.
//
// Scripts run during instantiation (constructors, and "Start" in the start step) and may spawn
// prefabs themselves. Such a spawn builds a tree of its own (cycles are looked for within it) and
// may use only the free ids the trees under construction have not reserved, so every tree that was
// found to fit is completed; a spawn nested Limits::MaxNestedSpawns deep is refused (reported).
#include <cstddef>
#include <string>

#include "assets/AssetPointer.h"
#include "ecs/Entity.h"
#include "scene/Prefab.h"

class Component;

// Creates the prefab's tree; its root's transform records the prefab. With initScripts the start
// step runs: MonoSystem::OnEntityAdded for the root, then for each direct child of the root.
// NoEntity (nothing created) when the handle is not bound or the tree does not fit.
Entity Instantiate(const Corvath::AssetPointer<Prefab>& prefab, bool initScripts);

// Whether a prefab is being instantiated (its start step included): entities of a half-built tree
// exist, and nothing may destroy entities until it is done.
bool IsInstantiating();

// The path of the prefab whose tree is being built (the innermost); empty when none is.
std::string InstantiatingPrefabName();

// Fills the existing entity e from the node and its subtree: records copied in order, the
// transform (one is added when the records have none) named after the node and set active,
// children created and parented keeping their local values, then the nested instances. Returns e.
Entity InstantiatePrefabNode(Entity e, const PrefabNode& node, bool initScripts);

// Creates the instance's tree under parent: re-parented keeping its world placement, then named
// selfName and given exactly the instance's local position, scale and rotation, then its script
// overrides; the start step with initScripts. NoEntity when the instance is skipped.
Entity InstantiateNestedPrefab(Entity parent, const PrefabInstance& instance, bool initScripts);

// Gives e a component of the record's type with the record's values and tells the type's system
// (none for scripts: the copy makes their C# objects). Names outside the component types do nothing.
void CopyComponentToEntity(Entity e, const std::string& typeName, Component& record);

// The number of entities instantiating the prefab creates (skipped instances excluded), counted up to
// Limits::MaxEntities: a larger tree, one deeper than Limits::MaxPrefabTreeDepth, or one whose walk
// looks at more than Limits::MaxInstantiationRecords records, gives Limits::MaxEntities + 1.
std::size_t CountPrefabEntities(const Corvath::AssetPointer<Prefab>& prefab);
