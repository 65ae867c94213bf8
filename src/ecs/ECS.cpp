#include "ecs/ECS.h"

#include <algorithm>
#include <memory>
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
std::function<void(Entity, std::vector<Entity>&)> DescendantsOf;

namespace {

// Lists lent to the removals, which nest when a callback removes entities, and taken back: once the
// pool has warmed up a removal allocates nothing.
template <class T>
class BorrowedList {
public:
    BorrowedList() {
        std::vector<std::vector<T>>& pool = Pool();
        if (pool.empty()) return;
        items.swap(pool.back());
        pool.pop_back();
    }
    ~BorrowedList() {
        items.clear();
        Pool().push_back(std::move(items));
    }
    BorrowedList(const BorrowedList&) = delete;
    BorrowedList& operator=(const BorrowedList&) = delete;

    std::vector<T> items;

private:
    static std::vector<std::vector<T>>& Pool() {
        static std::vector<std::vector<T>> pool;
        return pool;
    }
};

// The subtree lists of RemoveEntity, one per depth of nested removals (each list keeps its place as
// more depths are added), kept between calls.
std::vector<std::unique_ptr<std::vector<Entity>>> subtreeLists;
std::size_t removalDepth = 0;

// Removes each entity of the list that is still the one listed, with its subtree.
template <class Entities>
void RemoveListed(const Entities& list) {
    BorrowedList<EntityRef> storage;
    ForEachStillLiving(list, storage.items, RemoveEntity);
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
    if (!IsLivingEntity(entity)) return false;
    gSystemManager->OnEntityDestroying(entity, gEntityManager->GetSignature(entity));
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
    // The list of this depth of nested removals: a removal callback may remove entities.
    if (removalDepth == subtreeLists.size()) subtreeLists.push_back(std::make_unique<std::vector<Entity>>());
    std::vector<Entity>& subtree = *subtreeLists[removalDepth];
    subtree.clear();
    subtree.push_back(entity);
    if (DescendantsOf) DescendantsOf(entity, subtree);
    if (subtree.size() == 1) {
        RemoveOne(entity);
        return;
    }
    // The entity, then its descendants, each taken as it is now: one may be gone or replaced by the
    // time its turn comes.
    ++removalDepth;
    BorrowedList<EntityRef> storage;
    ForEachStillLiving(subtree, storage.items, RemoveOne);
    --removalDepth;
}

void DestroyAllEntities() {
    if (!gEntityManager) return;
    // The oldest living entity goes first, with its subtree, until only entities created since the
    // call (by removal callbacks) are left: those stay.
    const std::uint64_t newest = gEntityManager->CreatedCount();
    while (!LivingEntities.empty()) {
        const Entity oldest = LivingEntities.front();
        if (gEntityManager->CreationNumber(oldest) > newest) break;
        RemoveEntity(oldest);
    }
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
