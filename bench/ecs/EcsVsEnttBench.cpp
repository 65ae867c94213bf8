// The ECS's elementary operations next to EnTT's on the same work, the same component types (the
// engine's own) and the same entity counts, in the same process. Each measurement runs the engine's
// work and then EnTT's, set-up and tear-down untimed; the reported time is the engine's, and the
// counters give both medians per entity and their ratio (engine / EnTT).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include <entt.hpp>

#include "Median.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#if __has_include("ecs/View.h")
#include "ecs/View.h"
#define HAVE_VIEW 1
#endif
#include "engine/Engine.h"
#include "core/Input.h"
#include "gameplay/PhysicsManager.h"
#include "render/Camera.h"
#include "render/UIManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"

namespace {

using Clock = std::chrono::steady_clock;
// The small component the add and remove measurements attach and detach.
using Small = Component_ReflectionProbe;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One operation done by both libraries: Prepare (untimed), Run (timed), Reset (untimed), each given
// the entity count.
template <class EngineWork, class EnttWork>
void SideBySide(benchmark::State& state, EngineWork& engine, EnttWork& entt) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    std::vector<double> engineTimes, enttTimes;
    for (auto _ : state) {
        engine.Prepare(n);
        Clock::time_point start = Clock::now();
        engine.Run(n);
        const double engineSeconds = Since(start);
        engine.Reset(n);
        entt.Prepare(n);
        start = Clock::now();
        entt.Run(n);
        const double enttSeconds = Since(start);
        entt.Reset(n);
        state.SetIterationTime(engineSeconds);
        engineTimes.push_back(engineSeconds);
        enttTimes.push_back(enttSeconds);
    }
    const double engineNs = Median(engineTimes) * 1e9 / n, enttNs = Median(enttTimes) * 1e9 / n;
    state.counters["engine_ns_per_entity"] = engineNs;
    state.counters["entt_ns_per_entity"] = enttNs;
    state.counters["ratio"] = enttNs > 0 ? engineNs / enttNs : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

// The same shuffled order of n entity positions for both libraries.
std::vector<std::uint32_t> ShuffledOrder(std::uint32_t n) {
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(1234));
    return order;
}

// --- The engine ---------------------------------------------------------------------------------

struct EngineWorld {
    EngineWorld() { InitECS(); }
    ~EngineWorld() { ShutdownECS(); }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    std::vector<Entity> entities;

    void CreateWithTransform(std::uint32_t n, bool small) {
        entities.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const Entity e = CreateEntity();
            AddComponent<Component_Transform>(e);
            if (small) AddComponent<Small>(e);
            entities.push_back(e);
        }
    }

    // Makes n entities with `make(entity, i)` unless the last call made as many (a world the
    // benchmark only reads is built once).
    std::uint32_t built = 0;
    template <class Make>
    void BuildOnce(std::uint32_t n, Make make) {
        if (built == n) return;
        DestroyAllEntities();
        for (std::uint32_t i = 0; i < n; ++i) make(CreateEntity(), i);
        built = n;
    }
};

// Detaches T from a living entity the way destruction does for each of its components: the array
// removal, the signature without T, the systems re-filed. (The engine has no single-component
// removal; this is the work EnTT's remove does.)
template <class T>
void DetachComponent(Entity e) {
    const ComponentType type = ECS::Components().GetComponentType<T>();
    EntityManager& entities = ECS::Entities();
    const Signature previous = entities.GetSignature(e);
    if (!previous.test(type)) return;
    ECS::Components().GetArray<T>().Remove(e);
    Signature signature = previous;
    signature.reset(type);
    entities.SetSignature(e, signature);
    ECS::Systems().OnSignatureChanged(e, previous, signature);
}

struct EngineCreate : EngineWorld {
    void Prepare(std::uint32_t) {}
    void Run(std::uint32_t n) { CreateWithTransform(n, true); }
    void Reset(std::uint32_t) { DestroyAllEntities(); }
};

struct EngineDestroyOne : EngineWorld {
    std::vector<std::uint32_t> order;
    void Prepare(std::uint32_t n) {
        CreateWithTransform(n, true);
        if (order.size() != n) order = ShuffledOrder(n);
    }
    void Run(std::uint32_t) {
        for (const std::uint32_t i : order) RemoveEntity(entities[i]);
    }
    void Reset(std::uint32_t) { DestroyAllEntities(); }
};

struct EngineDestroyAll : EngineWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, true); }
    void Run(std::uint32_t) { DestroyAllEntities(); }
    void Reset(std::uint32_t) {}
};

// Entities with a transform and a particle emitter (a component of about 3 KB), each removed on
// its own in creation order, as the deferred destruction removes a finished emitter.
struct EngineEmitterTeardown : EngineWorld {
    void Prepare(std::uint32_t n) {
        entities.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const Entity e = CreateEntity();
            AddComponent<Component_Transform>(e);
            AddComponent<Component_Emitter>(e);
            entities.push_back(e);
        }
    }
    void Run(std::uint32_t) {
        for (const Entity e : entities) RemoveEntity(e);
    }
    void Reset(std::uint32_t) {}
};

struct EngineAdd : EngineWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, false); }
    void Run(std::uint32_t) {
        for (const Entity e : entities) AddComponent<Small>(e);
    }
    void Reset(std::uint32_t) { DestroyAllEntities(); }
};

struct EngineRemove : EngineWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, true); }
    void Run(std::uint32_t) {
        for (const Entity e : entities) DetachComponent<Small>(e);
    }
    void Reset(std::uint32_t) { DestroyAllEntities(); }
};

// Physics bodies with box colliders: the members of PhysicsManager, built once.
struct EnginePhysicsWorld : EngineWorld {
    void Prepare(std::uint32_t n) {
        BuildOnce(n, [](Entity e, std::uint32_t) {
            AddComponent<Component_Transform>(e);
            AddComponent<Component_Rigidbody>(e);
            AddComponent<Component_AABBCollider>(e);
        });
    }
    void Reset(std::uint32_t) {}
};

// The system's entity set in its (ascending id) order, each member's components fetched by entity,
// as a system's loop is written.
struct EngineIterateMembers : EnginePhysicsWorld {
    void Run(std::uint32_t) {
        for (const Entity e : GetSystem<PhysicsManager>()->entities)
            GetComponent<Component_Rigidbody>(e).velocity.x += GetComponent<Component_AABBCollider>(e).halfWidth;
    }
};

#ifdef HAVE_VIEW
// The same, through the ordered member walk of the view.
struct EngineIterateMembersView : EnginePhysicsWorld {
    void Run(std::uint32_t) {
        ECS::ForEachMember<Component_Rigidbody, Component_AABBCollider>(
            GetSystem<PhysicsManager>()->entities,
            [](Entity, Component_Rigidbody& body, Component_AABBCollider& box) { body.velocity.x += box.halfWidth; });
    }
};

// The same entities by walking the packed component arrays (order not kept).
struct EngineIterateDense : EnginePhysicsWorld {
    void Run(std::uint32_t) {
        ECS::ForEachWith<Component_Rigidbody, Component_AABBCollider>(
            [](Entity, Component_Rigidbody& body, Component_AABBCollider& box) { body.velocity.x += box.halfWidth; });
    }
};
#endif

// The hover test UIManager's Update makes for one element: the cursor inside its collision box.
void Hover(Component_UI& c, const Component_Transform& t, Vector2 mouse) {
    const float cx = Cameras.active->viewportWidth * t.position.x;
    const float cy = Cameras.active->viewportHeight * t.position.y;
    const float hx = c.collision.x * 0.5f, hy = c.collision.y * 0.5f;
    c.hovered = cx - hx <= mouse.x && mouse.x <= cx + hx && cy - hy <= mouse.y && mouse.y <= cy + hy;
}

// UI elements (Component_UI + Component_Transform), the members of UIManager, built once, with the
// game camera the hover test measures against.
struct EngineUIWorld : EngineWorld {
    void Prepare(std::uint32_t n) {
        if (!Cameras.game) InitCameras(160, 90);
        if (!Cameras.active) Cameras.active = Cameras.game;
        Cameras.game->viewportWidth = Cameras.active->viewportWidth = 160.0f;
        Cameras.game->viewportHeight = Cameras.active->viewportHeight = 90.0f;
        Input.CursorPosition = Vector2{80.0f, 45.0f};
        BuildOnce(n, [](Entity e, std::uint32_t i) {
            AddComponent<Component_Transform>(e).position = Vector3{static_cast<float>(i % 10) * 0.1f, 0.5f, 0.0f};
            AddComponent<Component_UI>(e).collision = Vector2{20.0f, 20.0f};
        });
    }
    void Reset(std::uint32_t) {}
};

// UIManager's hover update as the systems' loops were written: the set, each member's components
// fetched by entity.
struct EngineUIHoverLookups : EngineUIWorld {
    void Run(std::uint32_t) {
        UIManager& ui = *GetSystem<UIManager>();
        TransformManager& transforms = *GetSystem<TransformManager>();
        const Vector2 mouse{Input.CursorPosition.x, Cameras.game->viewportHeight - Input.CursorPosition.y};
        for (const Entity e : ui.entities) {
            if (!transforms.IsActive(e)) continue;
            Component_UI* c = TryGetComponent<Component_UI>(e);
            const Component_Transform* t = TryGetComponent<Component_Transform>(e);
            if (c == nullptr || t == nullptr) continue;
            Hover(*c, *t, mouse);
        }
    }
};

// The system's own Update.
struct EngineUIHoverUpdate : EngineUIWorld {
    void Run(std::uint32_t) { GetSystem<UIManager>()->Update(); }
};

// --- EnTT ---------------------------------------------------------------------------------------

struct EnttWorld {
    entt::registry registry;
    std::vector<entt::entity> entities;

    void CreateWithTransform(std::uint32_t n, bool small) {
        entities.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const entt::entity e = registry.create();
            registry.emplace<Component_Transform>(e);
            if (small) registry.emplace<Small>(e);
            entities.push_back(e);
        }
    }

    // As EngineWorld::BuildOnce.
    std::uint32_t built = 0;
    template <class Make>
    void BuildOnce(std::uint32_t n, Make make) {
        if (built == n) return;
        registry.clear();
        for (std::uint32_t i = 0; i < n; ++i) make(registry.create(), i);
        built = n;
    }
};

struct EnttCreate : EnttWorld {
    void Prepare(std::uint32_t) {}
    void Run(std::uint32_t n) { CreateWithTransform(n, true); }
    void Reset(std::uint32_t) { registry.clear(); }
};

struct EnttDestroyOne : EnttWorld {
    std::vector<std::uint32_t> order;
    void Prepare(std::uint32_t n) {
        CreateWithTransform(n, true);
        if (order.size() != n) order = ShuffledOrder(n);
    }
    void Run(std::uint32_t) {
        for (const std::uint32_t i : order) registry.destroy(entities[i]);
    }
    void Reset(std::uint32_t) { registry.clear(); }
};

// Every entity destroyed on its own, in creation order, as the engine's removal goes.
struct EnttDestroyAll : EnttWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, true); }
    void Run(std::uint32_t) {
        for (const entt::entity e : entities) registry.destroy(e);
    }
    void Reset(std::uint32_t) {}
};

// EnTT's bulk reset, which tells nobody of the single removals.
struct EnttClear : EnttWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, true); }
    void Run(std::uint32_t) { registry.clear(); }
    void Reset(std::uint32_t) {}
};

// EnTT's range destroy: each pool removes the whole range at once.
struct EnttDestroyRange : EnttWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, true); }
    void Run(std::uint32_t) { registry.destroy(entities.begin(), entities.end()); }
    void Reset(std::uint32_t) {}
};

struct EnttEmitterTeardown : EnttWorld {
    void Prepare(std::uint32_t n) {
        entities.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const entt::entity e = registry.create();
            registry.emplace<Component_Transform>(e);
            registry.emplace<Component_Emitter>(e);
            entities.push_back(e);
        }
    }
    void Run(std::uint32_t) {
        for (const entt::entity e : entities) registry.destroy(e);
    }
    void Reset(std::uint32_t) {}
};

struct EnttAdd : EnttWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, false); }
    void Run(std::uint32_t) {
        for (const entt::entity e : entities) registry.emplace<Small>(e);
    }
    void Reset(std::uint32_t) { registry.clear(); }
};

struct EnttRemove : EnttWorld {
    void Prepare(std::uint32_t n) { CreateWithTransform(n, true); }
    void Run(std::uint32_t) {
        for (const entt::entity e : entities) registry.remove<Small>(e);
    }
    void Reset(std::uint32_t) { registry.clear(); }
};

struct EnttIterate : EnttWorld {
    void Prepare(std::uint32_t n) {
        BuildOnce(n, [this](entt::entity e, std::uint32_t) {
            registry.emplace<Component_Transform>(e);
            registry.emplace<Component_Rigidbody>(e);
            registry.emplace<Component_AABBCollider>(e).halfWidth = 0.5f;
        });
    }
    void Run(std::uint32_t) {
        registry.view<Component_Rigidbody, Component_AABBCollider>().each(
            [](Component_Rigidbody& body, Component_AABBCollider& box) { body.velocity.x += box.halfWidth; });
    }
    void Reset(std::uint32_t) {}
};

// The hover test over the same elements (EnTT has no hierarchy, so no activity check).
struct EnttUIHover : EnttWorld {
    void Prepare(std::uint32_t n) {
        BuildOnce(n, [this](entt::entity e, std::uint32_t i) {
            registry.emplace<Component_Transform>(e).position = Vector3{static_cast<float>(i % 10) * 0.1f, 0.5f, 0.0f};
            registry.emplace<Component_UI>(e).collision = Vector2{20.0f, 20.0f};
        });
    }
    void Run(std::uint32_t) {
        const Vector2 mouse{Input.CursorPosition.x, Cameras.game->viewportHeight - Input.CursorPosition.y};
        registry.view<Component_UI, Component_Transform>().each([&mouse](Component_UI& c, const Component_Transform& t) {
            Hover(c, t, mouse);
        });
    }
    void Reset(std::uint32_t) {}
};

template <class EngineWork, class EnttWork>
void Compare(benchmark::State& state) {
    EngineWork engine;
    EnttWork entt;
    SideBySide(state, engine, entt);
}

void Counts(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(Compare, EngineCreate, EnttCreate)->Name("EcsVsEntt/Create")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineDestroyOne, EnttDestroyOne)->Name("EcsVsEntt/DestroyOne")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineDestroyAll, EnttDestroyAll)->Name("EcsVsEntt/DestroyAll")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineDestroyAll, EnttDestroyRange)->Name("EcsVsEntt/DestroyAllVsRange")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineEmitterTeardown, EnttEmitterTeardown)->Name("EcsVsEntt/EmitterTeardown")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineDestroyAll, EnttClear)->Name("EcsVsEntt/DestroyAllVsClear")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineAdd, EnttAdd)->Name("EcsVsEntt/Add")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineRemove, EnttRemove)->Name("EcsVsEntt/Remove")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineIterateMembers, EnttIterate)->Name("EcsVsEntt/IterateMembers")->Apply(Counts);
#ifdef HAVE_VIEW
BENCHMARK_TEMPLATE(Compare, EngineIterateMembersView, EnttIterate)->Name("EcsVsEntt/IterateMembersView")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineIterateDense, EnttIterate)->Name("EcsVsEntt/IterateDense")->Apply(Counts);
#endif
BENCHMARK_TEMPLATE(Compare, EngineUIHoverLookups, EnttUIHover)->Name("EcsVsEntt/UIHoverLookups")->Apply(Counts);
BENCHMARK_TEMPLATE(Compare, EngineUIHoverUpdate, EnttUIHover)->Name("EcsVsEntt/UIHoverUpdate")->Apply(Counts);

} // namespace
