#pragma once
// The ECS coordinator: the three managers, the global entity lists, the system handles, and the
// operations that act on the ECS as a whole.
//
// Everything here runs on the main thread. Entity ids that come from outside (scripts, data files,
// the destroy queue) are checked: an id that is out of range or not living has no effect.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "ecs/ComponentManager.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/SystemManager.h"

class TransformManager;
class AnimatorSystem;
class CameraSystem;
class LightManager;
class MaterialManager;
class PhysicsManager;
class RenderManager;
class ParticleSystem;
class UIManager;
class MonoSystem;
class QuorvelSystem;
class AudioSystem;
class ReflectionSystem;

// The global owning pointers of the three managers; empty until InitECS.
extern std::unique_ptr<ComponentManager> gComponentManager;
extern std::unique_ptr<EntityManager> gEntityManager;
extern std::unique_ptr<SystemManager> gSystemManager;

// Every living entity exactly once, in creation order (room for all ids is reserved).
extern std::vector<Entity> LivingEntities;

// One handle per system class, filled by InitECS in registration order.
struct SystemHandleSet {
    std::shared_ptr<TransformManager> transformManager;
    std::shared_ptr<AnimatorSystem> animatorSystem;
    std::shared_ptr<CameraSystem> cameraSystem;
    std::shared_ptr<LightManager> lightManager;
    std::shared_ptr<MaterialManager> materialManager;
    std::shared_ptr<PhysicsManager> physicsManager;
    std::shared_ptr<RenderManager> renderManager;
    std::shared_ptr<ParticleSystem> particleSystem;
    std::shared_ptr<UIManager> uiManager;
    std::shared_ptr<MonoSystem> monoSystem;
    std::shared_ptr<QuorvelSystem> quorvelSystem;
    std::shared_ptr<AudioSystem> audioSystem;
    std::shared_ptr<ReflectionSystem> reflectionSystem;
};
extern SystemHandleSet SystemHandles;

// Entities waiting for deferred destruction, in request order; an entity may stand more than once.
// DestroyQueuedEntities empties it once per frame.
extern std::vector<Entity> EntitiesToDestroy;

// Called for each entity the transform hierarchy removes, before it is deactivated and destroyed,
// while its components still exist (the script side's "GOList.RemoveGameObject"). May be empty.
extern std::function<void(Entity)> EntityRemovalListener;

// Creates the managers, registers the 13 systems and the 16 component types, sets the systems'
// signatures and initialises every system. Calling it again first shuts the previous ECS down.
void InitECS();
// Releases the ECS in reverse definition order; the component arrays go last.
void ShutdownECS();

// The oldest free id, appended to LivingEntities. A creation beyond Limits::MaxEntities living
// entities is a fatal error: callers that create several entities check FreeEntityCount() first.
Entity CreateEntity();
// Removes one living entity: signature cleared, id to the back of the free queue, components
// released, erased from every system and from LivingEntities, and every request for it dropped
// from EntitiesToDestroy. Returns false, changing nothing, for an id that is not living.
// It does not touch the hierarchy: remove entities that may have a parent or children through
// TransformManager::RemoveEntity (or RemoveGameObject), which tells the scripts and takes the subtree.
bool DestroyEntity(Entity entity);
// Removes every entity living at the call, each with its subtree, in creation order. Entities that
// removal callbacks create meanwhile are kept, so the call always ends.
void DestroyAllEntities();
// Removes each entity of EntitiesToDestroy, in order, with its subtree, then empties the list.
// Entries that name no living entity, or an entity destroyed since the flush began (a duplicate, a
// descendant of an earlier entry), are skipped; requests made during the flush wait for the next.
void DestroyQueuedEntities();
// Calls OnEntityAdded of every system for every member, in the play-start order.
void StartSystems();

bool IsLivingEntity(Entity entity);
// How many entities can still be created.
std::uint32_t FreeEntityCount();

namespace ECS {
// The managers, or a fatal error before InitECS.
ComponentManager& Components();
EntityManager& Entities();
SystemManager& Systems();
} // namespace ECS

// The registered system of class T; a class never registered is a fatal error.
template <class T>
std::shared_ptr<T> GetSystem() {
    return ECS::Systems().GetSystem<T>();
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

// Attaches a T to a living entity (its slot's SetEntity runs before the signature gains T), files
// the entity into the systems it now matches, and returns the component. An entity that already
// has a T gets that one back and nothing else happens. A non-living entity is a fatal error.
template <class T>
T& AddComponent(Entity entity) {
    EntityManager& entities = ECS::Entities();
    if (!entities.IsLiving(entity)) AssertFail("Cannot add a component to entity " + std::to_string(entity) + ": not living");
    ComponentManager& components = ECS::Components();
    const ComponentType type = components.GetComponentType<T>();
    ECS::ComponentArray<T>& array = components.GetArray<T>();
    if (entities.GetSignature(entity).test(type)) return array.Get(entity);
    T& component = array.Insert(entity);
    const Signature previous = entities.GetSignature(entity);
    Signature signature = previous;
    signature.set(type);
    entities.SetSignature(entity, signature);
    ECS::Systems().OnSignatureChanged(entity, previous, signature);
    return component;
}
