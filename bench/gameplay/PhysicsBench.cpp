// The physics step beside Box2D 2.4.1 on the same scene, and ray casts against many colliders.
//
// The scene: N dynamic colliders, alternately circles (radius 0.5) and boxes (half extent 0.45),
// of mass 1, laid out on a grid of pitch 1.2 inside a static floor and two walls, falling under
// gravity (0, -10) at 1/60 s per step, with restitution 0.2 (the elasticity) and a velocity factor
// of 0.99 per step. Box2D gets fixed rotation, no friction, the matching density, restitution and
// linear damping, no sleeping, and its default iteration counts (8 velocity, 3 position). Each benchmark first
// runs 60 steps so the pile is in contact, then times the next TimedSteps steps, one per iteration:
// both engines are timed over the same stretch of the pile's life.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"

namespace {

constexpr float Radius = 0.5f;
constexpr float Half = 0.45f;
constexpr float Pitch = 1.2f;
constexpr float Gravity = -10.0f;
constexpr float Elasticity = 0.2f;
constexpr float VelocityFactor = 0.99f;
constexpr float Step = 1.0f / 60.0f;
constexpr int WarmUpSteps = 60;
constexpr int TimedSteps = 300;

struct Layout {
    int columns;
    float width;  // inner width of the container
    Vector2 At(int i) const {
        return {-0.5f * width + Pitch * (0.5f + static_cast<float>(i % columns)),
                Pitch * (0.5f + static_cast<float>(i / columns))};
    }
    static Layout For(int count) {
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        return {columns, Pitch * static_cast<float>(columns)};
    }
};

// The container: a floor below y = 0 and walls beside the grid, as (centre, half extents).
struct Wall {
    Vector2 centre, half;
};
std::vector<Wall> Container(const Layout& layout) {
    const float h = 0.5f * layout.width;
    return {{{0.0f, -1.0f}, {h + 2.0f, 1.0f}}, {{-h - 1.0f, h}, {1.0f, h + 2.0f}}, {{h + 1.0f, h}, {1.0f, h + 2.0f}}};
}

Entity Place(Vector2 at) {
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    t.position = {at.x, at.y, 0.0f};
    t.dirty = true;
    return e;
}

void BuildEngineScene(int count) {
    InitECS();
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    Json::Value rules(Json::objectValue);
    rules["CollisionRules"] = std::string(Limits::CollisionRuleBits, '1');
    physics.LoadCollisionRules(rules);
    physics.gravity = {0.0f, Gravity};
    const Layout layout = Layout::For(count);
    for (const Wall& wall : Container(layout)) {
        Component_AABBCollider& box = AddComponent<Component_AABBCollider>(Place(wall.centre));
        box.halfWidth = wall.half.x;
        box.halfHeight = wall.half.y;
    }
    for (int i = 0; i < count; ++i) {
        const Entity e = Place(layout.At(i));
        Component_Rigidbody& body = AddComponent<Component_Rigidbody>(e);
        body.elasticity = Elasticity;
        body.invDragFactor = VelocityFactor;
        if (i % 2 == 0) {
            AddComponent<Component_CircleCollider>(e).radius = Radius;
        } else {
            Component_AABBCollider& box = AddComponent<Component_AABBCollider>(e);
            box.halfWidth = Half;
            box.halfHeight = Half;
        }
    }
    for (int i = 0; i < WarmUpSteps; ++i) physics.FixedUpdate();
}

void BM_PhysicsStepEngine(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BuildEngineScene(count);
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    for (auto _ : state) physics.FixedUpdate();
    state.counters["colliders"] = count;
    ShutdownECS();
}
BENCHMARK(BM_PhysicsStepEngine)->Arg(10)->Arg(100)->Arg(500)->Arg(2000)->Iterations(TimedSteps)->Unit(benchmark::kMicrosecond);

std::unique_ptr<b2World> BuildBox2DScene(int count) {
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, Gravity));
    // The engine has no sleeping: every body is stepped every time in both.
    world->SetAllowSleeping(false);
    const Layout layout = Layout::For(count);
    for (const Wall& wall : Container(layout)) {
        b2BodyDef def;
        def.position.Set(wall.centre.x, wall.centre.y);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(wall.half.x, wall.half.y);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = 0.0f;
        fixture.restitution = Elasticity;
        body->CreateFixture(&fixture);
    }
    // Box2D damps by v / (1 + h c) per step: c gives the same factor as VelocityFactor.
    const float damping = (1.0f / VelocityFactor - 1.0f) / Step;
    for (int i = 0; i < count; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.linearDamping = damping;
        const Vector2 at = layout.At(i);
        def.position.Set(at.x, at.y);
        b2Body* body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = Radius;
        b2PolygonShape box;
        box.SetAsBox(Half, Half);
        b2FixtureDef fixture;
        const bool isCircle = i % 2 == 0;
        fixture.shape = isCircle ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&box);
        fixture.density = isCircle ? 1.0f / (b2_pi * Radius * Radius) : 1.0f / (4.0f * Half * Half);
        fixture.friction = 0.0f;
        fixture.restitution = Elasticity;
        body->CreateFixture(&fixture);
    }
    for (int i = 0; i < WarmUpSteps; ++i) world->Step(Step, 8, 3);
    return world;
}

void BM_PhysicsStepBox2D(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::unique_ptr<b2World> world = BuildBox2DScene(count);
    for (auto _ : state) world->Step(Step, 8, 3);
    state.counters["colliders"] = count;
}
BENCHMARK(BM_PhysicsStepBox2D)->Arg(10)->Arg(100)->Arg(500)->Arg(2000)->Iterations(TimedSteps)->Unit(benchmark::kMicrosecond);

// Rays of random direction and length up to 20 through 1,000 static circles and boxes scattered
// over a 100 x 100 square.
void BM_PhysicsRayCast(benchmark::State& state) {
    InitECS();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), size(0.2f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        const Entity e = Place({coordinate(random), coordinate(random)});
        if (i % 2 == 0) {
            AddComponent<Component_CircleCollider>(e).radius = size(random);
        } else {
            Component_AABBCollider& box = AddComponent<Component_AABBCollider>(e);
            box.halfWidth = size(random);
            box.halfHeight = size(random);
        }
    }
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    physics.FixedUpdate();  // places the static shapes
    std::vector<std::pair<Vector2, Vector2>> rays;
    std::uniform_real_distribution<float> offset(-14.0f, 14.0f);
    for (int i = 0; i < 1024; ++i) {
        const Vector2 from{coordinate(random), coordinate(random)};
        rays.push_back({from, {from.x + offset(random), from.y + offset(random)}});
    }
    std::size_t next = 0, hits = 0;
    for (auto _ : state) {
        const auto& [from, to] = rays[next++ % rays.size()];
        const RayCastResult result = physics.RayCast(from, to, true, 0xFFFFFFFFu);
        hits += result.entity != NoEntity;
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    ShutdownECS();
}
BENCHMARK(BM_PhysicsRayCast);

} // namespace
