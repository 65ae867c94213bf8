#include "ecs/ECS.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "ecs/EntityRef.h"
#include "ecs/System_Base.h"

// Definition order: released in reverse by ECS::Release, the component arrays last.
std::unique_ptr<ComponentManager> gComponentManager;
std::unique_ptr<EntityManager> gEntityManager;
std::unique_ptr<SystemManager> gSystemManager;
std::vector<Entity> LivingEntities;
std::vector<Entity> EntitiesToDestroy;
std::function<void(Entity)> EntityRemovalListener;
std::function<std::vector<Entity>(Entity)> DescendantsOf;

namespace {

// While above zero, DestroyEntity leaves LivingEntities to the bulk removal that compacts it.
int bulkRemovalDepth = 0;

// Drops the entries of LivingEntities that are not living, and the earlier of two entries of one
// id (an id freed and handed out again meanwhile stands at its new place).
void CompactLivingEntities() {
    std::bitset<Limits::MaxEntities> seen;
    auto keep = LivingEntities.end();
    for (auto it = LivingEntities.end(); it != LivingEntities.begin();) {
        const Entity e = *--it;
        if (!IsLivingEntity(e) || seen[e]) continue;
        seen[e] = true;
        *--keep = e;
    }
    LivingEntities.erase(LivingEntities.begin(), keep);
}

struct BulkRemoval {
    BulkRemoval() { ++bulkRemovalDepth; }
    ~BulkRemoval() {
        if (--bulkRemovalDepth == 0) CompactLivingEntities();
    }
    BulkRemoval(const BulkRemoval&) = delete;
    BulkRemoval& operator=(const BulkRemoval&) = delete;
};

// Removes each entity of the list that still lives, with its subtree.
void RemoveListed(const std::vector<EntityRef>& list) {
    for (const EntityRef& ref : list)
        if (ref.IsLiving()) RemoveEntity(ref.id);
}

std::vector<EntityRef> RefsTo(const std::vector<Entity>& entities) {
    std::vector<EntityRef> list;
    list.reserve(entities.size());
    for (const Entity e : entities) list.push_back(EntityRef::To(e));
    return list;
}

// One entity of a removal: the listener, the systems' removal hooks, then destruction.
void RemoveOne(Entity entity) {
    if (EntityRemovalListener) EntityRemovalListener(entity);
    gSystemManager->ForEachSystem([entity](System_Base& system) { system.OnEntityRemoving(entity); });
    DestroyEntity(entity);
}

} // namespace

namespace ECS {

ComponentManager& Components() {
    if (!gComponentManager) AssertFail("The ECS is not initialised");
    return *gComponentManager;
}

EntityManager& Entities() {
    if (!gEntityManager) AssertFail("The ECS is not initialised");
    return *gEntityManager;
}

SystemManager& Systems() {
    if (!gSystemManager) AssertFail("The ECS is not initialised");
    return *gSystemManager;
}

void Create() {
    Release();
    gComponentManager = std::make_unique<ComponentManager>();
    gEntityManager = std::make_unique<EntityManager>();
    gSystemManager = std::make_unique<SystemManager>();
    LivingEntities.reserve(Limits::MaxEntities);
}

void Release() {
    EntitiesToDestroy.clear();
    DescendantsOf = nullptr;
    LivingEntities.clear();
    gSystemManager.reset();
    gEntityManager.reset();
    gComponentManager.reset();
    bulkRemovalDepth = 0;
}

void StartMembers(System_Base* const* systems, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        System_Base* system = systems[i];
        if (!system) continue;
        const std::vector<Entity> members(system->entities.begin(), system->entities.end());
        for (const EntityRef& ref : RefsTo(members))
            if (ref.IsLiving()) system->OnEntityAdded(ref.id);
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
    gSystemManager->ForEachSystem([entity](System_Base& system) { system.OnEntityDestroying(entity); });
    const Signature last = gEntityManager->GetSignature(entity);
    if (!gEntityManager->Destroy(entity)) return false;
    gComponentManager->OnEntityDestroyed(entity, last);
    gSystemManager->OnEntityDestroyed(entity, last);
    if (bulkRemovalDepth == 0) {
        const auto it = std::find(LivingEntities.begin(), LivingEntities.end(), entity);
        if (it != LivingEntities.end()) LivingEntities.erase(it);
    }
    EntitiesToDestroy.erase(std::remove(EntitiesToDestroy.begin(), EntitiesToDestroy.end(), entity),
                            EntitiesToDestroy.end());
    return true;
}

void RemoveEntity(Entity entity) {
    if (!IsLivingEntity(entity)) return;
    std::vector<EntityRef> tree{EntityRef::To(entity)};
    if (DescendantsOf)
        for (const Entity descendant : DescendantsOf(entity)) tree.push_back(EntityRef::To(descendant));
    // The root lives; a descendant may be gone or replaced by the time its turn comes.
    for (const EntityRef& ref : tree)
        if (ref.IsLiving()) RemoveOne(ref.id);
}

void DestroyAllEntities() {
    if (!gEntityManager || LivingEntities.empty()) return;
    const auto list = RefsTo(LivingEntities);
    BulkRemoval bulk;
    RemoveListed(list);
}

void DestroyQueuedEntities() {
    if (!gEntityManager || EntitiesToDestroy.empty()) return;
    std::vector<Entity> queued;
    queued.swap(EntitiesToDestroy);
    RemoveListed(RefsTo(queued));
}

bool IsLivingEntity(Entity entity) { return gEntityManager && gEntityManager->IsLiving(entity); }

std::uint32_t FreeEntityCount() { return gEntityManager ? gEntityManager->FreeCount() : 0; }

EntityRef EntityRef::To(Entity entity) {
    return IsLivingEntity(entity) ? EntityRef{entity, gEntityManager->Generation(entity)} : EntityRef{};
}

bool EntityRef::IsLiving() const { return IsLivingEntity(id) && gEntityManager->Generation(id) == generation; }
