#include "ecs/ECS.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/AudioSystem.h"
#include "gameplay/ParticleSystem.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/QuorvelSystem.h"
#include "render/CameraSystem.h"
#include "render/LightManager.h"
#include "render/MaterialManager.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/UIManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"
#include "scripting/MonoSystem.h"

// Definition order: released in reverse by ShutdownECS, the component arrays last.
std::unique_ptr<ComponentManager> gComponentManager;
std::unique_ptr<EntityManager> gEntityManager;
std::unique_ptr<SystemManager> gSystemManager;
std::vector<Entity> LivingEntities;
SystemHandleSet SystemHandles;
std::vector<Entity> EntitiesToDestroy;
std::function<void(Entity)> EntityRemovalListener;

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

// Removes each entity of the list whose generation is still the recorded one, with its subtree.
void RemoveListed(const std::vector<std::pair<Entity, std::uint32_t>>& list) {
    TransformManager& transforms = *SystemHandles.transformManager;
    for (const auto& [e, generation] : list)
        if (IsLivingEntity(e) && gEntityManager->Generation(e) == generation) transforms.RemoveEntity(e);
}

std::vector<std::pair<Entity, std::uint32_t>> WithGenerations(const std::vector<Entity>& entities) {
    std::vector<std::pair<Entity, std::uint32_t>> list;
    list.reserve(entities.size());
    for (const Entity e : entities) list.emplace_back(e, gEntityManager->Generation(e));
    return list;
}

template <class T>
std::shared_ptr<T> Register(std::shared_ptr<T>& handle) {
    handle = gSystemManager->RegisterSystem<T>();
    return handle;
}

template <class... Types>
Signature SignatureOf() {
    Signature signature;
    (signature.set(gComponentManager->GetComponentType<Types>()), ...);
    return signature;
}

// The systems in the order of their initialisation.
std::vector<System_Base*> InitOrder() {
    const SystemHandleSet& h = SystemHandles;
    return {h.animatorSystem.get(), h.cameraSystem.get(),   h.lightManager.get(),     h.materialManager.get(),
            h.uiManager.get(),      h.monoSystem.get(),     h.physicsManager.get(),   h.renderManager.get(),
            h.transformManager.get(), h.particleSystem.get(), h.quorvelSystem.get(), h.audioSystem.get(),
            h.reflectionSystem.get()};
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

} // namespace ECS

void InitECS() {
    ShutdownECS();

    gComponentManager = std::make_unique<ComponentManager>();
    gEntityManager = std::make_unique<EntityManager>();
    gSystemManager = std::make_unique<SystemManager>();
    LivingEntities.reserve(Limits::MaxEntities);

    SystemHandleSet& h = SystemHandles;
    Register(h.transformManager);
    Register(h.animatorSystem);
    Register(h.cameraSystem);
    Register(h.lightManager);
    Register(h.materialManager);
    Register(h.physicsManager);
    Register(h.renderManager);
    Register(h.particleSystem);
    Register(h.uiManager);
    Register(h.monoSystem);
    Register(h.quorvelSystem);
    Register(h.audioSystem);
    Register(h.reflectionSystem);

    ComponentManager& c = *gComponentManager;
    c.RegisterComponent<Component_Transform>();
    c.RegisterComponent<Component_Animator>();
    c.RegisterComponent<Component_Camera>();
    c.RegisterComponent<Component_Light>();
    c.RegisterComponent<Component_Material>();
    c.RegisterComponent<Component_ModelRenderer>();
    c.RegisterComponent<Component_Mono>();
    c.RegisterComponent<Component_Rigidbody>();
    c.RegisterComponent<Component_AABBCollider>();
    c.RegisterComponent<Component_CircleCollider>();
    c.RegisterComponent<Component_Emitter>();
    c.RegisterComponent<Component_UI>();
    c.RegisterComponent<Component_Quorvel>();
    c.RegisterComponent<Component_AudioListener>();
    c.RegisterComponent<Component_AudioSource>();
    c.RegisterComponent<Component_ReflectionProbe>();

    SystemManager& s = *gSystemManager;
    s.AddSignature<TransformManager>(SignatureOf<Component_Transform>());
    s.AddSignature<AnimatorSystem>(SignatureOf<Component_Animator, Component_ModelRenderer>());
    s.AddSignature<CameraSystem>(SignatureOf<Component_Camera>());
    s.AddSignature<LightManager>(SignatureOf<Component_Light>());
    s.AddSignature<MaterialManager>(SignatureOf<Component_Material, Component_ModelRenderer>());
    s.AddSignature<PhysicsManager>(SignatureOf<Component_AABBCollider, Component_Rigidbody>());
    s.AddSignature<PhysicsManager>(SignatureOf<Component_CircleCollider, Component_Rigidbody>());
    s.AddSignature<RenderManager>(SignatureOf<Component_Material, Component_ModelRenderer>());
    s.AddSignature<ParticleSystem>(SignatureOf<Component_Emitter>());
    s.AddSignature<UIManager>(SignatureOf<Component_UI>());
    s.AddSignature<MonoSystem>(SignatureOf<Component_Mono>());
    s.AddSignature<QuorvelSystem>(SignatureOf<Component_Quorvel>());
    s.AddSignature<AudioSystem>(SignatureOf<Component_AudioListener, Component_AudioSource>());
    s.AddSignature<ReflectionSystem>(SignatureOf<Component_ReflectionProbe>());

    // The base initialisation of every system first (the overriding Inits do not call it), then
    // each system's own, in the same order.
    const std::vector<System_Base*> order = InitOrder();
    for (System_Base* system : order) system->System_Base::Init();
    for (System_Base* system : order) system->Init();
}

void ShutdownECS() {
    EntitiesToDestroy.clear();
    SystemHandles = SystemHandleSet();
    LivingEntities.clear();
    gSystemManager.reset();
    gEntityManager.reset();
    gComponentManager.reset();
    bulkRemovalDepth = 0;
}

Entity CreateEntity() {
    const Entity e = ECS::Entities().Create();
    LivingEntities.push_back(e);
    return e;
}

bool DestroyEntity(Entity entity) {
    if (!gEntityManager) return false;
    const Signature last = gEntityManager->GetSignature(entity);
    if (IsLivingEntity(entity) && SystemHandles.transformManager) SystemHandles.transformManager->OnDestroying(entity);
    if (IsLivingEntity(entity)) gSystemManager->ForEachSystem([entity](System_Base& system) { system.OnEntityDestroying(entity); });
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

void DestroyAllEntities() {
    if (!gEntityManager || LivingEntities.empty()) return;
    const auto list = WithGenerations(LivingEntities);
    BulkRemoval bulk;
    RemoveListed(list);
}

void DestroyQueuedEntities() {
    if (!gEntityManager || EntitiesToDestroy.empty()) return;
    std::vector<Entity> queued;
    queued.swap(EntitiesToDestroy);
    RemoveListed(WithGenerations(queued));
}

void StartSystems() {
    const SystemHandleSet& h = SystemHandles;
    System_Base* const order[] = {h.animatorSystem.get(), h.cameraSystem.get(),   h.lightManager.get(),
                                  h.materialManager.get(), h.physicsManager.get(), h.renderManager.get(),
                                  h.transformManager.get(), h.particleSystem.get(), h.monoSystem.get(),
                                  h.uiManager.get(),       h.quorvelSystem.get(),  h.audioSystem.get(),
                                  h.reflectionSystem.get()};
    for (System_Base* system : order) {
        if (!system) continue;
        // A hook may change the set (a script's "Start" may even reload the map): walk a copy of
        // the members, skipping those destroyed meanwhile.
        const std::vector<Entity> members(system->entities.begin(), system->entities.end());
        for (const auto& [e, generation] : WithGenerations(members))
            if (IsLivingEntity(e) && gEntityManager->Generation(e) == generation) system->OnEntityAdded(e);
    }
}

bool IsLivingEntity(Entity entity) { return gEntityManager && gEntityManager->IsLiving(entity); }

std::uint32_t FreeEntityCount() { return gEntityManager ? gEntityManager->FreeCount() : 0; }
