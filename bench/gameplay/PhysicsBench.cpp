// The physics step beside Box2D 2.4.1 on the same scene, and ray casts against many colliders.
//
// The scene: N dynamic colliders, alternately circles (radius 0.5) and boxes (half extent 0.45),
// of mass 1, laid out on a grid of pitch 1.2 inside a static floor and two walls, falling under
// gravity (0, -10) at 1/60 s per step, with restitution 0.2 (the elasticity) and a velocity factor
// of 0.99 per step. Box2D gets fixed rotation, no friction, the matching density, restitution and
// linear damping, no sleeping, and its default iteration counts (8 velocity, 3 position). Each benchmark first
// runs 60 steps so the pile is in contact, then times the next TimedSteps steps, one per iteration:
// both engines are timed over the same stretch of the pile's life.
//
// The two do different work, so each also reports what its pile looks like after its 360 steps
// (PileOutcome): the mean depth of the overlapping pairs of shapes ("overlap", bodies with each other
// and with the walls), the mean speed of the bodies ("speed", m/s) and the bodies whose centres lie
// outside the container, beside the walls or below the floor ("outside"). The side-by-side
// benchmark steps both piles in turn, one step each, and gives both medians and their ratio.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Median.h"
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

// A shape of the pile as the outcome reads it: a circle (radius in half.x) or a box.
struct PileShape {
    Vector2 centre, half;
    bool circle;
};

// How deep two shapes overlap: the distance one must move apart for them to touch (<= 0 when
// they do not overlap).
float OverlapDepth(const PileShape& a, const PileShape& b) {
    const float dx = b.centre.x - a.centre.x, dy = b.centre.y - a.centre.y;
    if (a.circle && b.circle) return a.half.x + b.half.x - std::hypot(dx, dy);
    if (!a.circle && !b.circle)
        return std::min(a.half.x + b.half.x - std::fabs(dx), a.half.y + b.half.y - std::fabs(dy));
    const PileShape& circle = a.circle ? a : b;
    const PileShape& box = a.circle ? b : a;
    const float cx = circle.centre.x - box.centre.x, cy = circle.centre.y - box.centre.y;
    const float qx = std::clamp(cx, -box.half.x, box.half.x), qy = std::clamp(cy, -box.half.y, box.half.y);
    if (qx == cx && qy == cy) return circle.half.x + std::min(box.half.x - std::fabs(cx), box.half.y - std::fabs(cy));
    return circle.half.x - std::hypot(cx - qx, cy - qy);
}

struct PileOutcome {
    double overlap = 0.0, speed = 0.0, outside = 0.0;

    // The outcome of bodies standing as `bodies` with these speeds in the container of `layout`.
    static PileOutcome Of(const std::vector<PileShape>& bodies, const std::vector<float>& speeds, const Layout& layout);
    void Report(benchmark::State& state, const char* prefix) const {
        state.counters[std::string(prefix) + "overlap"] = overlap;
        state.counters[std::string(prefix) + "speed"] = speed;
        state.counters[std::string(prefix) + "outside"] = outside;
    }
};

PileOutcome PileOutcome::Of(const std::vector<PileShape>& bodies, const std::vector<float>& speeds, const Layout& layout) {
    std::vector<PileShape> walls;
    for (const Wall& wall : Container(layout)) walls.push_back({wall.centre, wall.half, false});
    double depthSum = 0.0, speedSum = 0.0;
    std::size_t overlapping = 0, outside = 0;
    const auto add = [&](const PileShape& a, const PileShape& b) {
        const float depth = OverlapDepth(a, b);
        if (depth > 0.0f) depthSum += depth, ++overlapping;
    };
    const float h = 0.5f * layout.width;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) add(bodies[i], bodies[j]);
        for (const PileShape& wall : walls) add(bodies[i], wall);
        const Vector2 c = bodies[i].centre;
        outside += static_cast<std::size_t>(!(-h <= c.x && c.x <= h && c.y >= 0.0f));
        speedSum += speeds[i];
    }
    PileOutcome outcome;
    outcome.overlap = overlapping ? depthSum / static_cast<double>(overlapping) : 0.0;
    outcome.speed = bodies.empty() ? 0.0 : speedSum / static_cast<double>(bodies.size());
    outcome.outside = static_cast<double>(outside);
    return outcome;
}

// The shape of body i of the scene standing at `at`.
PileShape BodyShape(int i, Vector2 at) {
    return i % 2 == 0 ? PileShape{at, {Radius, Radius}, true} : PileShape{at, {Half, Half}, false};
}

Entity Place(Vector2 at) {
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    t.position = {at.x, at.y, 0.0f};
    t.dirty = true;
    return e;
}

// The engine's pile: its bodies' entities in order.
std::vector<Entity> BuildEngineScene(int count) {
    InitECS();
    std::vector<Entity> bodies;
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
        bodies.push_back(e);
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
    return bodies;
}

PileOutcome EngineOutcome(const std::vector<Entity>& bodies) {
    std::vector<PileShape> shapes;
    std::vector<float> speeds;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Vector3 p = GetComponent<Component_Transform>(bodies[i]).position;
        const Vector2 v = GetComponent<Component_Rigidbody>(bodies[i]).velocity;
        shapes.push_back(BodyShape(static_cast<int>(i), {p.x, p.y}));
        speeds.push_back(std::hypot(v.x, v.y));
    }
    return PileOutcome::Of(shapes, speeds, Layout::For(static_cast<int>(bodies.size())));
}

void BM_PhysicsStepEngine(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<Entity> bodies = BuildEngineScene(count);
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    for (auto _ : state) physics.FixedUpdate();
    state.counters["colliders"] = count;
    EngineOutcome(bodies).Report(state, "");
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

// Box2D's pile: each dynamic body's shape as its fixture says.
PileOutcome Box2DOutcome(const b2World& world, int count) {
    std::vector<PileShape> shapes;
    std::vector<float> speeds;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody) continue;
        const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
        const bool circle = body->GetFixtureList()->GetType() == b2Shape::e_circle;
        shapes.push_back(BodyShape(circle ? 0 : 1, {p.x, p.y}));
        speeds.push_back(v.Length());
    }
    return PileOutcome::Of(shapes, speeds, Layout::For(count));
}

void BM_PhysicsStepBox2D(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::unique_ptr<b2World> world = BuildBox2DScene(count);
    for (auto _ : state) world->Step(Step, 8, 3);
    state.counters["colliders"] = count;
    Box2DOutcome(*world, count).Report(state, "");
}
BENCHMARK(BM_PhysicsStepBox2D)->Arg(10)->Arg(100)->Arg(500)->Arg(2000)->Iterations(TimedSteps)->Unit(benchmark::kMicrosecond);

// Both piles stepped in turn, the engine's step and then Box2D's, each timed: the reported time is
// the engine's, the counters give both medians per step (us), their ratio (engine / Box2D) and
// both outcomes (engine first, Box2D's prefixed "b2_").
void BM_PhysicsStepBesideBox2D(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const int count = static_cast<int>(state.range(0));
    const std::vector<Entity> bodies = BuildEngineScene(count);
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    const std::unique_ptr<b2World> world = BuildBox2DScene(count);
    std::vector<double> engineTimes, box2dTimes;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        physics.FixedUpdate();
        const double engineSeconds = since(start);
        start = Clock::now();
        world->Step(Step, 8, 3);
        box2dTimes.push_back(since(start));
        engineTimes.push_back(engineSeconds);
        state.SetIterationTime(engineSeconds);
    }
    const double engineUs = Median(engineTimes) * 1e6, box2dUs = Median(box2dTimes) * 1e6;
    state.counters["colliders"] = count;
    state.counters["engine_us"] = engineUs;
    state.counters["b2_us"] = box2dUs;
    state.counters["ratio"] = box2dUs > 0.0 ? engineUs / box2dUs : 0.0;
    EngineOutcome(bodies).Report(state, "");
    Box2DOutcome(*world, count).Report(state, "b2_");
    ShutdownECS();
}
BENCHMARK(BM_PhysicsStepBesideBox2D)->Arg(10)->Arg(100)->Arg(500)->Arg(2000)->Iterations(TimedSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
