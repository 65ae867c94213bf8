#include "engine/Engine.h"

#include <type_traits>

#include "core/TypeList.h"
#include "engine/FrameStart.h"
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
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "render/UIManager.h"
#include "scene/ComponentTypes.h"
#include "scene/Maps.h"
#include "scripting/MonoSystem.h"

namespace {

// The component types of one accepted signature.
template <class... Components>
struct Accepts {
    static Signature Make() {
        Signature signature;
        (signature.set(ECS::Components().GetComponentType<Components>()), ...);
        return signature;
    }
};

// One system of the registration list: the class and the signatures it accepts (alternatives; an
// entity joins when it has every component type one of them names).
template <class System, class... Signatures>
struct SystemRow {
    using Type = System;
    static void AddSignatures() { (ECS::Systems().AddSignature<System>(Signatures::Make()), ...); }
};

// The engine's systems, the one list of them: registration order is row order (a new system is
// appended). Registration and signatures derive from it; each order below names every system of it
// once, which the static_asserts check. tests/engine/EngineTest.cpp holds the one oracle of the
// orders and signatures the existing systems must keep.
using EngineSystems = TypeList<
    //        system             accepted signatures
    SystemRow<TransformManager,  Accepts<Component_Transform>>,
    SystemRow<AnimatorSystem,    Accepts<Component_Animator, Component_ModelRenderer>>,
    SystemRow<CameraSystem,      Accepts<Component_Camera>>,
    SystemRow<LightManager,      Accepts<Component_Light>>,
    SystemRow<MaterialManager,   Accepts<Component_Material, Component_ModelRenderer>>,
    SystemRow<PhysicsManager,    Accepts<Component_AABBCollider, Component_Rigidbody>,
                                 Accepts<Component_CircleCollider, Component_Rigidbody>>,
    SystemRow<RenderManager,     Accepts<Component_Material, Component_ModelRenderer>>,
    SystemRow<ParticleSystem,    Accepts<Component_Emitter>>,
    SystemRow<UIManager,         Accepts<Component_UI>>,
    SystemRow<MonoSystem,        Accepts<Component_Mono>>,
    SystemRow<QuorvelSystem,     Accepts<Component_Quorvel>>,
    SystemRow<AudioSystem,       Accepts<Component_AudioListener, Component_AudioSource>>,
    SystemRow<ReflectionSystem,  Accepts<Component_ReflectionProbe>>>;

// The init order: InitECS initialises the systems in it. Every system is registered and has its
// signatures by then, and every base Init has run; a system whose Init reads another's state
// stands after it.
using InitSequence = TypeList<AnimatorSystem, CameraSystem, LightManager, MaterialManager, UIManager, MonoSystem,
                              PhysicsManager, RenderManager, TransformManager, ParticleSystem, QuorvelSystem,
                              AudioSystem, ReflectionSystem>;
// The start order: StartSystems calls each system's OnEntityAdded for its members in it; a system
// that reads what another prepares for its entities stands after it.
using StartSequence = TypeList<AnimatorSystem, CameraSystem, LightManager, MaterialManager, PhysicsManager,
                               RenderManager, TransformManager, ParticleSystem, MonoSystem, UIManager, QuorvelSystem,
                               AudioSystem, ReflectionSystem>;
// The play order: every frame's Update and every fixed step's FixedUpdate run in it; a system that
// reads what another computes in the same frame stands after it (after TransformManager for fresh
// world matrices, for example).
using PlaySequence = TypeList<TransformManager, AnimatorSystem, CameraSystem, LightManager, MaterialManager,
                              RenderManager, ParticleSystem, UIManager, PhysicsManager, MonoSystem, QuorvelSystem,
                              AudioSystem, ReflectionSystem>;

// How many times the order names the system.
template <class System, class... Ordered>
constexpr std::size_t TimesNamed() {
    return (std::size_t{0} + ... + std::size_t{std::is_same_v<System, Ordered>});
}
// True when the order names the system of every row once and nothing else.
template <class... Rows, class... Ordered>
constexpr bool NamesEachSystemOnce(TypeList<Rows...>, TypeList<Ordered...>) {
    const std::size_t times[] = {TimesNamed<typename Rows::Type, Ordered...>()...};
    for (const std::size_t n : times)
        if (n != 1) return false;
    return sizeof...(Ordered) == sizeof...(Rows);
}
static_assert(NamesEachSystemOnce(EngineSystems(), InitSequence()), "the init order names every system once");
static_assert(NamesEachSystemOnce(EngineSystems(), StartSequence()), "the start order names every system once");
static_assert(NamesEachSystemOnce(EngineSystems(), PlaySequence()), "the play order names every system once");

// The registered systems of the order, in it.
template <class... Systems>
SystemOrder OrderOf(TypeList<Systems...>) {
    return {GetSystemBase<Systems>()...};
}

// The three orders of the running ECS, made once when its systems are registered, so a frame walks
// the play order without building it.
struct Orders {
    SystemOrder init, start, play;
};
Orders Built;

void RegisterSystems() {
    EngineSystems::ForEach([](auto tag) { ECS::Systems().RegisterSystem<typename decltype(tag)::Type::Type>(); });
}

void RegisterComponents() {
    ComponentTypes::ForEach([](auto tag) { ECS::Components().RegisterComponent<typename decltype(tag)::Type>(); });
}

void SetSignatures() {
    EngineSystems::ForEach([](auto tag) { decltype(tag)::Type::AddSignatures(); });
}

// What map loading asks of physics and the renderer, answered by the systems of the running ECS.
void WireMapHooks() {
    MapHooks.setGravity = [](Vector2 gravity) {
        if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->gravity = gravity;
    };
    MapHooks.rebuildLights = [] {
        if (LightManager* lights = GetSystem<LightManager>()) lights->RebuildLights();
    };
    MapHooks.prepareFrames = [] { PrepareFramesForMap(); };
}

// The physics step's events, delivered to the scripts.
void WirePhysicsEvents() {
    // The systems live as long as the ECS, which wires them afresh each time it is made.
    MonoSystem* const scripts = GetSystem<MonoSystem>();
    GetSystem<PhysicsManager>()->deliverEvent = [scripts](PhysicsEvent event, Entity entity, Entity other) {
        if (!scripts) return;
        switch (event) {
        case PhysicsEvent::TriggerEnter: scripts->OnTriggerEnter(entity, other); break;
        case PhysicsEvent::TriggerStay: scripts->OnTriggerUpdate(entity, other); break;
        case PhysicsEvent::TriggerExit: scripts->OnTriggerExit(entity, other); break;
        case PhysicsEvent::Collision: scripts->OnCollision(entity, other); break;
        }
    };
    GetSystem<PhysicsManager>()->eventsHeard = [scripts] { return scripts && scripts->HasScripts(); };
}

} // namespace

void InitECS() {
    ShutdownECS();
    ECS::Create();
    RegisterSystems();
    Built = {OrderOf(InitSequence()), OrderOf(StartSequence()), OrderOf(PlaySequence())};
    RegisterComponents();
    SetSignatures();
    DescendantsOf = [transforms = GetSystem<TransformManager>()](Entity entity, std::vector<Entity>& out) {
        const Component_Transform* t = transforms->Find(entity);
        if (t && !t->children.empty()) transforms->AppendDescendants(*t, out);
    };
    WireMapHooks();
    WirePhysicsEvents();
    for (System_Base* system : Built.init) system->System_Base::Init();
    for (System_Base* system : Built.init) system->Init();
    StartFrameState();
}

void ShutdownECS() {
    Built = {};
    ECS::Release();
}

const SystemOrder& InitOrder() { return Built.init; }

const SystemOrder& StartOrder() { return Built.start; }

const SystemOrder& PlayOrder() { return Built.play; }

void StartSystems() { ECS::StartMembers(Built.start.data(), Built.start.size()); }
