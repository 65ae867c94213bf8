#include "ecs/ECS.h"

#include <algorithm>
#include <utility>

#include "ecs/DestroyEntity.h"
#include "ecs/EntityRef.h"
#include "ecs/System_Base.h"

// Definition order: released in reverse by ECS::Release, the component arrays last.
std::unique_ptr<ComponentManager> gComponentManager;
std::unique_ptr<EntityManager> gEntityManager;
std::unique_ptr<SystemManager> gSystemManager;
ECS::LivingList LivingEntities;
std::vector<Entity> EntitiesToDestroy;
std::function<void(Entity)> EntityRemovalListener;
std::function<std::vector<Entity>(Entity)> DescendantsOf;

namespace {

// Removes each entity of the list that is still the one listed, with its subtree.
template <class Entities>
void RemoveListed(const Entities& list) {
    std::vector<EntityRef> storage;
    ForEachStillLiving(list, storage, RemoveEntity);
}

// One entity of a removal: the listener, the systems' removal hooks, then destruction.
void RemoveOne(Entity entity) {
    if (EntityRemovalListener) EntityRemovalListener(entity);
    gSystemManager->OnEntityRemoving(entity);
    DestroyEntity(entity);
}

} // namespace

namespace ECS {

void FailNotInitialised() { AssertFail("The ECS is not initialised"); }

void Create() {
    Release();
    gComponentManager = std::make_unique<ComponentManager>();
    gEntityManager = std::make_unique<EntityManager>();
    gSystemManager = std::make_unique<SystemManager>();
}

void Release() {
    EntitiesToDestroy.clear();
    DescendantsOf = nullptr;
    LivingEntities.clear();
    gSystemManager.reset();
    gEntityManager.reset();
    gComponentManager.reset();
}

void StartMembers(System_Base* const* systems, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        System_Base* system = systems[i];
        if (!system) continue;
        system->WalkMembers([system](Entity e) { system->OnEntityAdded(e); });
    }
}

} // namespace ECS

Entity CreateEntity() {
    const Entity e = ECS::Entities().Create();
    LivingEntities.push_back(e);
    return e;
}

bool DestroyEntity(Entity entity) {
    if (!gEntityManager) return false;
    if (!IsLivingEntity(entity)) return false;
    gSystemManager->OnEntityDestroying(entity);
    const Signature last = gEntityManager->GetSignature(entity);
    if (!gEntityManager->Destroy(entity)) return false;
    gComponentManager->OnEntityDestroyed(entity, last);
    gSystemManager->OnEntityDestroyed(entity, last);
    LivingEntities.erase(entity);
    if (!EntitiesToDestroy.empty())
        EntitiesToDestroy.erase(std::remove(EntitiesToDestroy.begin(), EntitiesToDestroy.end(), entity),
                                EntitiesToDestroy.end());
    return true;
}

void RemoveEntity(Entity entity) {
    if (!IsLivingEntity(entity)) return;
    // The entity, then its descendants; each may be gone or replaced by the time its turn comes.
    std::vector<Entity> subtree{entity};
    if (DescendantsOf) {
        const std::vector<Entity> descendants = DescendantsOf(entity);
        subtree.insert(subtree.end(), descendants.begin(), descendants.end());
    }
    std::vector<EntityRef> storage;
    ForEachStillLiving(subtree, storage, RemoveOne);
}

void DestroyAllEntities() {
    if (!gEntityManager || LivingEntities.empty()) return;
    RemoveListed(LivingEntities);
}

void DestroyQueuedEntities() {
    if (!gEntityManager || EntitiesToDestroy.empty()) return;
    std::vector<Entity> queued;
    queued.swap(EntitiesToDestroy);
    RemoveListed(queued);
}

bool IsLivingEntity(Entity entity) { return gEntityManager && gEntityManager->IsLiving(entity); }

std::uint32_t FreeEntityCount() { return gEntityManager ? gEntityManager->FreeCount() : 0; }

EntityRef EntityRef::To(Entity entity) {
    return IsLivingEntity(entity) ? EntityRef{entity, gEntityManager->Generation(entity)} : EntityRef{};
}

bool EntityRef::IsLiving() const { return IsLivingEntity(id) && gEntityManager->Generation(id) == generation; }
