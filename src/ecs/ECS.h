#pragma once
// The ECS coordinator: the three managers, the global entity lists, and the operations that act on
// the ECS as a whole. It names no system or component type of the game: the engine's assembly
// (engine/Engine.h) registers them.
//
// Everything here runs on the main thread. Entity ids that come from outside (scripts, data files,
// the destroy queue) are checked: an id that is out of range or not living has no effect.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "ecs/ComponentManager.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/LivingList.h"
#include "ecs/SystemManager.h"

class System_Base;

// The global owning pointers of the three managers; empty until ECS::Create.
extern std::unique_ptr<ComponentManager> gComponentManager;
extern std::unique_ptr<EntityManager> gEntityManager;
extern std::unique_ptr<SystemManager> gSystemManager;

// Every living entity exactly once, in creation order; creating and destroying an entity append it
// and unlink it in constant time.
extern ECS::LivingList LivingEntities;

// Entities waiting for deferred destruction, in request order; an entity may stand more than once.
// DestroyQueuedEntities empties it once per frame.
extern std::vector<Entity> EntitiesToDestroy;

// Called for each entity RemoveEntity removes, first, while it is living with its components (the
// script side's "GOList.RemoveGameObject"). May be empty.
extern std::function<void(Entity)> EntityRemovalListener;

// Appends the descendants of an entity to the list, in the order RemoveEntity removes them after it
// (the engine sets the transform hierarchy's); empty: entities have no subtree.
extern std::function<void(Entity, std::vector<Entity>&)> DescendantsOf;

// The oldest free id, appended to LivingEntities. A creation beyond Limits::MaxEntities living
// entities is a fatal error: callers that create several entities check FreeEntityCount() first.
Entity CreateEntity();
// Removes a living entity and then each of its descendants (DescendantsOf, listed before the first
// removal; one destroyed or replaced meanwhile is skipped). For each: EntityRemovalListener, every
// system's OnEntityRemoving, then destruction (ecs/DestroyEntity.h). Nothing for an id that is not living.
void RemoveEntity(Entity entity);
// Removes every entity living at the call, each with its subtree, in creation order. Entities that
// removal callbacks create meanwhile are kept, so the call always ends.
void DestroyAllEntities();
// Removes each entity of EntitiesToDestroy, in order, with its subtree, then empties the list.
// Entries that name no living entity, or an entity destroyed since the flush began (a duplicate, a
// descendant of an earlier entry), are skipped; requests made during the flush wait for the next.
void DestroyQueuedEntities();

bool IsLivingEntity(Entity entity);
// How many entities can still be created.
std::uint32_t FreeEntityCount();

namespace ECS {
// Creates the three managers, empty (no system, no component type), after releasing any previous ECS.
void Create();
// Releases the ECS in reverse definition order; the component arrays go last.
void Release();

[[noreturn]] void FailNotInitialised();

// The managers, or a fatal error before Create.
inline ComponentManager& Components() {
    if (!gComponentManager) FailNotInitialised();
    return *gComponentManager;
}
inline EntityManager& Entities() {
    if (!gEntityManager) FailNotInitialised();
    return *gEntityManager;
}
inline SystemManager& Systems() {
    if (!gSystemManager) FailNotInitialised();
    return *gSystemManager;
}

// OnEntityAdded of each of the systems (null entries skipped) for each of its members, system by
// system in the given order. A hook may change the sets (a script's "Start" may even reload the
// map): each system's members are walked from a copy, skipping those destroyed meanwhile.
void StartMembers(System_Base* const* systems, std::size_t count);
} // namespace ECS

// The one way to reach a system: the registered system of class T, or null (no ECS, or T not
// registered). GetSystemBase gives its System_Base part and accepts an incomplete T.
template <class T>
System_Base* GetSystemBase() {
    return gSystemManager ? gSystemManager->FindSystem(ECS::KeyOf<T>()) : nullptr;
}
template <class T>
T* GetSystem() {
    return static_cast<T*>(GetSystemBase<T>());
}

// Whether the entity's signature holds T (false for ids out of range or not living).
template <class T>
bool HasComponent(Entity entity) {
    return ECS::Entities().GetSignature(entity).test(ECS::Components().GetComponentType<T>());
}

// The entity's T; an entity without one is a fatal error.
template <class T>
T& GetComponent(Entity entity) {
    return ECS::Components().GetComponent<T>(entity);
}

// The entity's T, or null when it has none.
template <class T>
T* TryGetComponent(Entity entity) {
    return ECS::Components().GetArray<T>().Find(entity);
}

// The entity's T, or null when the entity is not living (or out of range) or has none.
template <class T>
T* LivingComponent(Entity entity) {
    return IsLivingEntity(entity) ? TryGetComponent<T>(entity) : nullptr;
}

// Attaches a T to a living entity (its slot's SetEntity runs before the signature gains T), files
// the entity into the systems it now matches, and returns the component. An entity that already
// has a T gets that one back and nothing else happens. A non-living entity is a fatal error.
template <class T>
T& AddComponent(Entity entity) {
    EntityManager& entities = ECS::Entities();
    if (!entities.IsLiving(entity)) AssertFail("Cannot add a component to entity " + std::to_string(entity) + ": not living");
    ComponentManager& components = ECS::Components();
    const ComponentType type = components.GetComponentType<T>();
    ECS::ComponentArray<T>& array = components.ArrayOf<T>(type);
    if (entities.GetSignature(entity).test(type)) return array.Get(entity);
    T& component = array.Insert(entity);
    const Signature previous = entities.GetSignature(entity);
    Signature signature = previous;
    signature.set(type);
    entities.SetSignature(entity, signature);
    ECS::Systems().OnSignatureChanged(entity, previous, signature);
    return component;
}
