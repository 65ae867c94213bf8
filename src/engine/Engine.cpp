#include "engine/Engine.h"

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
#include "scene/ComponentTypes.h"
#include "scene/Maps.h"
#include "scripting/MonoSystem.h"

SystemHandleSet SystemHandles;

namespace {

template <class T>
void Register(std::shared_ptr<T>& handle) {
    handle = ECS::Systems().RegisterSystem<T>();
}

template <class... Types>
Signature SignatureOf() {
    Signature signature;
    (signature.set(ECS::Components().GetComponentType<Types>()), ...);
    return signature;
}

void RegisterSystems() {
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
}

void RegisterComponents() {
    ComponentTypes::ForEach([](auto tag) { ECS::Components().RegisterComponent<typename decltype(tag)::Type>(); });
}

void SetSignatures() {
    SystemManager& s = ECS::Systems();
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
}

// What map loading asks of physics and the renderer, answered by the systems of the running ECS.
void WireMapHooks() {
    MapHooks.setGravity = [](Vector2 gravity) {
        if (SystemHandles.physicsManager) SystemHandles.physicsManager->gravity = gravity;
    };
    MapHooks.rebuildLights = [] {
        if (SystemHandles.lightManager) SystemHandles.lightManager->RebuildLights();
    };
    MapHooks.rearmRendererRefresh = [] {
        if (SystemHandles.renderManager) SystemHandles.renderManager->RearmRefresh();
    };
}

// The physics step's events, delivered to the scripts.
void WirePhysicsEvents() {
    SystemHandles.physicsManager->deliverEvent = [](PhysicsEvent event, Entity entity, Entity other) {
        MonoSystem* scripts = SystemHandles.monoSystem.get();
        if (!scripts) return;
        switch (event) {
        case PhysicsEvent::TriggerEnter: scripts->OnTriggerEnter(entity, other); break;
        case PhysicsEvent::TriggerStay: scripts->OnTriggerUpdate(entity, other); break;
        case PhysicsEvent::TriggerExit: scripts->OnTriggerExit(entity, other); break;
        case PhysicsEvent::Collision: scripts->OnCollision(entity, other); break;
        }
    };
}

} // namespace

void InitECS() {
    ShutdownECS();
    ECS::Create();
    RegisterSystems();
    RegisterComponents();
    SetSignatures();
    DescendantsOf = [](Entity entity) {
        const TransformManager* transforms = SystemHandles.transformManager.get();
        const Component_Transform* t = transforms ? transforms->Find(entity) : nullptr;
        return t && !t->children.empty() ? transforms->GetDescendants(*t) : std::vector<Entity>();
    };
    WireMapHooks();
    WirePhysicsEvents();
    const SystemOrder order = InitOrder();
    for (System_Base* system : order) system->System_Base::Init();
    for (System_Base* system : order) system->Init();
}

void ShutdownECS() {
    SystemHandles = SystemHandleSet();
    ECS::Release();
}

SystemOrder InitOrder() {
    const SystemHandleSet& h = SystemHandles;
    return {h.animatorSystem.get(),   h.cameraSystem.get(),   h.lightManager.get(),  h.materialManager.get(),
            h.uiManager.get(),        h.monoSystem.get(),     h.physicsManager.get(), h.renderManager.get(),
            h.transformManager.get(), h.particleSystem.get(), h.quorvelSystem.get(), h.audioSystem.get(),
            h.reflectionSystem.get()};
}

SystemOrder StartOrder() {
    const SystemHandleSet& h = SystemHandles;
    return {h.animatorSystem.get(),  h.cameraSystem.get(),     h.lightManager.get(),   h.materialManager.get(),
            h.physicsManager.get(),  h.renderManager.get(),    h.transformManager.get(), h.particleSystem.get(),
            h.monoSystem.get(),      h.uiManager.get(),        h.quorvelSystem.get(),  h.audioSystem.get(),
            h.reflectionSystem.get()};
}

SystemOrder PlayOrder() {
    const SystemHandleSet& h = SystemHandles;
    return {h.transformManager.get(), h.animatorSystem.get(), h.cameraSystem.get(),   h.lightManager.get(),
            h.materialManager.get(),  h.renderManager.get(),  h.particleSystem.get(), h.uiManager.get(),
            h.physicsManager.get(),   h.monoSystem.get(),     h.quorvelSystem.get(),  h.audioSystem.get(),
            h.reflectionSystem.get()};
}

void StartSystems() {
    const SystemOrder order = StartOrder();
    ECS::StartMembers(order.data(), order.size());
}
