#include "engine/Engine.h"

#include "core/TypeList.h"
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

// One system: its ranks in the three orders (0 runs first; in each order every rank 0..count-1 is
// given once, which a static_assert below checks) and the signatures it accepts (alternatives;
// an entity joins when it has every component type one of them names).
//  - Init: its place when InitECS initialises the systems. Every system is registered and has its
//    signatures by then, and every base Init has run; a system whose Init reads another's state
//    ranks after it.
//  - Start: its place when play starts (StartSystems: OnEntityAdded for each member); a system
//    that reads what another prepares for its entities ranks after it.
//  - Play: its place in every frame's Update and every fixed step's FixedUpdate; a system that
//    reads what another computes in the same frame ranks after it (after TransformManager for
//    fresh world matrices, for example).
template <class System, std::size_t InitRank, std::size_t StartRank, std::size_t PlayRank, class... Signatures>
struct SystemRow {
    using Type = System;
    static constexpr std::size_t Init = InitRank;
    static constexpr std::size_t Start = StartRank;
    static constexpr std::size_t Play = PlayRank;
    static void AddSignatures() { (ECS::Systems().AddSignature<System>(Signatures::Make()), ...); }
};

// The engine's systems, the one list of them: registration order is row order (a new system is
// appended); Limits::SystemCount is its length. Everything else about the systems (registration,
// signatures, the three orders) derives from it; tests/engine/EngineTest.cpp holds the one oracle
// of the orders and signatures the existing systems must keep.
using EngineSystems = TypeList<
    //        system            init start play  accepted signatures
    SystemRow<TransformManager,    8,  6,   0,  Accepts<Component_Transform>>,
    SystemRow<AnimatorSystem,      0,  0,   1,  Accepts<Component_Animator, Component_ModelRenderer>>,
    SystemRow<CameraSystem,        1,  1,   2,  Accepts<Component_Camera>>,
    SystemRow<LightManager,        2,  2,   3,  Accepts<Component_Light>>,
    SystemRow<MaterialManager,     3,  3,   4,  Accepts<Component_Material, Component_ModelRenderer>>,
    SystemRow<PhysicsManager,      6,  4,   8,  Accepts<Component_AABBCollider, Component_Rigidbody>,
                                                Accepts<Component_CircleCollider, Component_Rigidbody>>,
    SystemRow<RenderManager,       7,  5,   5,  Accepts<Component_Material, Component_ModelRenderer>>,
    SystemRow<ParticleSystem,      9,  7,   6,  Accepts<Component_Emitter>>,
    SystemRow<UIManager,           4,  9,   7,  Accepts<Component_UI>>,
    SystemRow<MonoSystem,          5,  8,   9,  Accepts<Component_Mono>>,
    SystemRow<QuorvelSystem,      10, 10,  10,  Accepts<Component_Quorvel>>,
    SystemRow<AudioSystem,        11, 11,  11,  Accepts<Component_AudioListener, Component_AudioSource>>,
    SystemRow<ReflectionSystem,   12, 12,  12,  Accepts<Component_ReflectionProbe>>>;
static_assert(EngineSystems::Size == Limits::SystemCount, "every system is listed once");

// True when the ranks the rows give are 0..count-1, each once.
template <class... Rows>
constexpr bool IsPermutation(const std::size_t (&ranks)[sizeof...(Rows)]) {
    for (std::size_t r = 0; r < sizeof...(Rows); ++r) {
        std::size_t seen = 0;
        for (const std::size_t rank : ranks) seen += rank == r ? 1 : 0;
        if (seen != 1) return false;
    }
    return true;
}
template <class... Rows>
constexpr bool OrdersArePermutations(TypeList<Rows...>) {
    constexpr std::size_t init[] = {Rows::Init...};
    constexpr std::size_t start[] = {Rows::Start...};
    constexpr std::size_t play[] = {Rows::Play...};
    return IsPermutation<Rows...>(init) && IsPermutation<Rows...>(start) && IsPermutation<Rows...>(play);
}
static_assert(OrdersArePermutations(EngineSystems()), "each order places every system once");

// The systems placed by the rank the row member `Rank` gives; null entries before InitECS.
template <class Rank>
SystemOrder OrderBy(Rank rank) {
    SystemOrder order{};
    EngineSystems::ForEach([&](auto tag) {
        using Row = typename decltype(tag)::Type;
        order[rank(Row())] = GetSystem<typename Row::Type>();
    });
    return order;
}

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
    RegisterComponents();
    SetSignatures();
    DescendantsOf = [transforms = GetSystem<TransformManager>()](Entity entity, std::vector<Entity>& out) {
        const Component_Transform* t = transforms->Find(entity);
        if (t && !t->children.empty()) transforms->AppendDescendants(*t, out);
    };
    WireMapHooks();
    WirePhysicsEvents();
    const SystemOrder order = InitOrder();
    for (System_Base* system : order) system->System_Base::Init();
    for (System_Base* system : order) system->Init();
}

void ShutdownECS() { ECS::Release(); }

SystemOrder InitOrder() {
    return OrderBy([](auto row) { return decltype(row)::Init; });
}

SystemOrder StartOrder() {
    return OrderBy([](auto row) { return decltype(row)::Start; });
}

SystemOrder PlayOrder() {
    return OrderBy([](auto row) { return decltype(row)::Play; });
}

void StartSystems() {
    const SystemOrder order = StartOrder();
    ECS::StartMembers(order.data(), order.size());
}
