// The particle emitter frame by frame: emission, bursts, the ring buffer, seeds, modules, the end of
// an emitter's entity and hostile settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "gameplay/ParticleSystem.h"
#include "scene/Component_Emitter.h"
#include "support/EcsFixture.h"
#include "support/JsonText.h"
#include "support/LogCapture.h"
#include "scene/PrefabFixture.h"
#include "scene/PrefabInstantiation.h"
#include "engine/Engine.h"
#include "engine/FrameStart.h"

namespace {

class ParticleSystemTest : public EcsTest {
protected:
    void TearDown() override {
        ResetClock();
        EcsTest::TearDown();
    }

    // A living entity whose emitter has the settings `setup` gives it, reset as on joining.
    Entity MakeEmitter(const std::function<void(Component_Emitter&)>& setup = nullptr) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        Component_Emitter record;
        if (setup) setup(record);
        AddComponent<Component_Emitter>(e).CopyFrom(record);
        Particles().OnEntityAdded(e);
        return e;
    }

    static ParticleSystem& Particles() { return *GetSystem<ParticleSystem>(); }
    static Component_Emitter& Emitter(Entity e) { return GetComponent<Component_Emitter>(e); }

    // One play frame of `dt` seconds (scaled and unscaled alike): the frame's start, the system's
    // update, then the queued removals.
    static void Frame(float dt) {
        DeltaTime = UnscaledDeltaTime = dt;
        StartFrame();
        Particles().Update();
        DestroyQueuedEntities();
    }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

constexpr float StepDt = 0.125f;  // exact in binary, so cycle times compare exactly

// No rate emission; one burst of `count` particles in the first update.
void BurstOnly(Component_Emitter& c, std::uint32_t count) {
    c.emissionModule.rateOverTime = 0.0f;
    c.emissionModule.burstList.push_back({0.0f, count, 1, false, 0.0f, 1.0f});
}

TEST_F(ParticleSystemTest, ADefaultEmitterSpawnsAlongXAndStopsAfterItsDuration) {
    const Entity e = MakeEmitter([](Component_Emitter& c) { c.baseModule.randomSeed = false; });
    Frames(40, 0.025f);  // 1 s: rate emissions when the rate timer passes 0.2 s
    const ParticleStore& store = Emitter(e).particles;
    EXPECT_GE(store.Size(), 4u);
    EXPECT_LE(store.Size(), 5u);
    for (std::size_t i = 0; i < store.Size(); ++i) {
        EXPECT_EQ(store[i].velocity, (Vector3{5.0f, 0.0f, 0.0f}));
        EXPECT_NEAR(store[i].position.x, 5.0f * store[i].age, 1e-4f);
        EXPECT_EQ(store[i].position.y, 0.0f);
        EXPECT_EQ(store[i].lifetime, 5.0f);
        EXPECT_EQ(store[i].size, (Vector3{1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(store[i].owner, e);
    }
    Frames(180, 0.025f);  // 5.5 s
    EXPECT_TRUE(Emitter(e).stopped);
    const std::size_t atStop = store.Size();
    EXPECT_GE(atStop, 20u);
    Frames(4, 0.025f);
    EXPECT_LT(store.Size(), atStop + 1);
    Frames(400, 0.025f);  // 15.5 s: every particle has died; stop action 0 keeps the entity
    EXPECT_TRUE(store.Empty());
    EXPECT_TRUE(IsLivingEntity(e));
}

TEST_F(ParticleSystemTest, StopActionOneRemovesTheEntityTheFrameAfterItsLastParticleDied) {
    const Entity e = MakeEmitter([](Component_Emitter& c) { c.baseModule.stopAction = 1; });
    int frame = 0, emptiedAt = -1;
    while (IsLivingEntity(e) && frame < 1000) {
        Frame(StepDt);
        ++frame;
        if (IsLivingEntity(e) && emptiedAt < 0 && Emitter(e).stopped && Emitter(e).particles.Empty()) emptiedAt = frame;
    }
    ASSERT_FALSE(IsLivingEntity(e));
    EXPECT_EQ(frame, emptiedAt + 1);
    EXPECT_NEAR(frame * StepDt, 10.0f, 0.5f);
}

TEST_F(ParticleSystemTest, BurstsFireWhenTheCycleTimePassesEachFiring) {
    const Entity e = MakeEmitter([](Component_Emitter& c) {
        c.emissionModule.rateOverTime = 0.0f;  // no rate emission
        c.emissionModule.burstList.push_back({0.5f, 10, 3, false, 1.0f, 1.0f});
    });
    std::vector<std::size_t> counts;
    for (int i = 0; i < 28; ++i) {
        Frame(StepDt);
        counts.push_back(Emitter(e).particles.Size());
    }
    // Cycle time after frame i is (i + 1) / 8: the firings are at 0.625, 1.625 and 2.625.
    for (int i = 0; i < 28; ++i) {
        const float t = (i + 1) * StepDt;
        const std::size_t expected = t > 2.5f ? 30 : t > 1.5f ? 20 : t > 0.5f ? 10 : 0;
        EXPECT_EQ(counts[static_cast<std::size_t>(i)], expected) << "cycle time " << t;
    }
    EXPECT_EQ(Emitter(e).emissionModule.burstList[0].fired, 3u);
}

TEST_F(ParticleSystemTest, ABurstOfProbabilityZeroCountsItsFiringsButSpawnsNothing) {
    const Entity e = MakeEmitter([](Component_Emitter& c) {
        c.emissionModule.rateOverTime = 0.0f;
        c.emissionModule.burstList.push_back({0.0f, 10, 3, false, 0.5f, 0.0f});
    });
    Frames(20, StepDt);
    EXPECT_TRUE(Emitter(e).particles.Empty());
    EXPECT_EQ(Emitter(e).emissionModule.burstList[0].fired, 3u);
    EXPECT_TRUE(Emitter(e).emissionModule.burstList[0].started);
}

TEST_F(ParticleSystemTest, TheRingBufferKeepsTheLastSpawned) {
    auto setup = [](int ringBufferMode) {
        return [ringBufferMode](Component_Emitter& c) {
            c.baseModule.randomSeed = false;
            c.baseModule.seedValue = 7;
            c.baseModule.randomStartSpeed = true;
            c.baseModule.maxParticles = 3;
            c.baseModule.ringBufferMode = ringBufferMode;
            BurstOnly(c, 5);
        };
    };
    const Entity ring = MakeEmitter(setup(0));
    const Entity all = MakeEmitter(setup(1));
    Frame(StepDt);
    const ParticleStore& kept = Emitter(ring).particles;
    const ParticleStore& every = Emitter(all).particles;
    ASSERT_EQ(every.Size(), 5u);
    ASSERT_EQ(kept.Size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(kept[i].velocity, every[i + 2].velocity) << i;
    EXPECT_NE(every[0].velocity, every[1].velocity);
}

// Every random setting on, with a shape: the particles of two emitters of one seed are equal.
void RandomEverything(Component_Emitter& c) {
    BaseModule& b = c.baseModule;
    b.randomSeed = false;
    b.seedValue = 99;
    b.randomStartLifeTime = b.randomStartSpeed = b.randomStartSize = b.randomStartRot = b.randomStartColor = true;
    b.minStartLifeTime = 1.0f;
    b.minStartRot = -90.0f;
    b.maxStartRot = 90.0f;
    b.minStartSize = 0.5f;
    b.minStartColor = Vector4Zero;
    c.shapeModule.isActive = true;
    c.shapeModule.arc = 180.0f;
    c.shapeModule.radiusThickness = 0.5f;
    c.emissionModule.burstList.push_back({0.25f, 3, 0, true, 0.5f, 0.5f});
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    const Entity a = MakeEmitter(RandomEverything);
    const Entity b = MakeEmitter(RandomEverything);
    const Entity other = MakeEmitter([](Component_Emitter& c) {
        RandomEverything(c);
        c.baseModule.seedValue = 100;
    });
    Frames(30, StepDt);
    const ParticleStore& pa = Emitter(a).particles;
    const ParticleStore& pb = Emitter(b).particles;
    ASSERT_EQ(pa.Size(), pb.Size());
    ASSERT_GT(pa.Size(), 10u);
    for (std::size_t i = 0; i < pa.Size(); ++i) {
        EXPECT_EQ(pa[i].lifetime, pb[i].lifetime);
        EXPECT_EQ(pa[i].position, pb[i].position);
        EXPECT_EQ(pa[i].velocity, pb[i].velocity);
        EXPECT_EQ(pa[i].colour, pb[i].colour);
        EXPECT_EQ(pa[i].rotation, pb[i].rotation);
    }
    EXPECT_NE(Emitter(other).particles[0].velocity, pa[0].velocity);
}

TEST_F(ParticleSystemTest, RandomRangeDrawsOnlyWhenTheBoundsDiffer) {
    std::mt19937_64 g(5), reference(5);
    EXPECT_EQ(RandomRange(2.0f, 2.0f, g), 2.0f);
    const float u = static_cast<float>(reference()) * 0x1p-64f;
    EXPECT_EQ(RandomRange(3.0f, 1.0f, g), 1.0f + 2.0f * u);  // the bounds in either order
}

// One row per module: the emitter's settings and what a particle looks like after 1 s.
TEST_F(ParticleSystemTest, EachModuleShapesItsParticlesOverTime) {
    struct Row {
        const char* what;
        std::function<void(Component_Emitter&)> setup;
        std::function<void(const Particle&)> check;
    };
    const auto single = [](Component_Emitter& c) {  // one particle at cycle time 0.125
        c.baseModule.randomSeed = false;
        BurstOnly(c, 1);
    };
    const Row rows[] = {
        {"rotation over time", [](Component_Emitter& c) { c.rotationOverTimeModule = {true, 90.0f}; c.baseModule.maxStartRot = 10.0f; },
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.rotation, 10.0f + 90.0f * 1.0f); }},
        {"scale over time", [](Component_Emitter& c) { c.scaleOverTimeModule = {true, {1.0f, 0.5f, 0.0f}}; },
         [](const Particle& p) { EXPECT_EQ(p.size, (Vector3{2.0f, 1.5f, 1.0f})); }},
        {"inactive modules change nothing", [](Component_Emitter& c) { c.rotationOverTimeModule = {false, 90.0f}; c.scaleOverTimeModule = {false, {1, 1, 1}}; },
         [](const Particle& p) { EXPECT_EQ(p.rotation, 0.0f); EXPECT_EQ(p.size, (Vector3{1.0f, 1.0f, 1.0f})); }},
        {"direction without a shape", [](Component_Emitter& c) { c.shapeModule.right = {0.0f, 2.0f, 0.0f}; },
         [](const Particle& p) { EXPECT_EQ(p.velocity, (Vector3{0.0f, 5.0f, 0.0f})); EXPECT_EQ(p.position, (Vector3{0.0f, 5.0f, 0.0f})); }},
        {"zero direction", [](Component_Emitter& c) { c.shapeModule.right = Vector3Zero; },
         [](const Particle& p) { EXPECT_EQ(p.velocity, Vector3Zero); }},
        {"shape with arc 0 and thickness 0", [](Component_Emitter& c) {
             c.shapeModule = ShapeModule{true, 2.0f, 0.0f, 0.0f, {1.0f, 1.0f, 0.0f}, 30.0f, {2.0f, 3.0f, 4.0f}, {0.0f, 1.0f, 0.0f}};
             c.baseModule.maxStartSpeed = 0.0f;
         },
         [](const Particle& p) {
             EXPECT_EQ(p.position, (Vector3{1.0f, 3.0f, 0.0f}));  // radius 2 along right from localPosition
             EXPECT_EQ(p.rotation, 30.0f);
             EXPECT_EQ(p.size, (Vector3{2.0f, 3.0f, 4.0f}));
         }},
        {"3D start rotation", [](Component_Emitter& c) { c.baseModule.is3DStartRot = true; c.baseModule.maxStartRot = 45.0f; },
         [](const Particle& p) { EXPECT_EQ(p.rotation, 0.0f); }},
        {"3D start size", [](Component_Emitter& c) { c.baseModule.is3DStartSize = true; c.baseModule.max3DStartSize = {1, 2, 3}; },
         [](const Particle& p) { EXPECT_EQ(p.size, (Vector3{1.0f, 2.0f, 3.0f})); }},
        {"simulation speed 2", [](Component_Emitter& c) { c.baseModule.simulationSpeed = 2.0f; },
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.age, 2.0f); }},
        {"unscaled time", [](Component_Emitter& c) { c.baseModule.useScaledDeltatime = false; },
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.age, 1.0f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Entity e = MakeEmitter([&](Component_Emitter& c) {
            single(c);
            row.setup(c);
        });
        // Eight updates of 1/8 s; the particle is spawned in the first and aged in each. Scaled
        // time runs at double speed, which only the "unscaled time" row does not see.
        const bool unscaledRow = std::string(row.what) == "unscaled time";
        for (int i = 0; i < 8; ++i) {
            DeltaTime = unscaledRow ? 2 * StepDt : StepDt;
            UnscaledDeltaTime = StepDt;
            Particles().Update();
        }
        ASSERT_EQ(Emitter(e).particles.Size(), 1u);
        row.check(Emitter(e).particles[0]);
        RemoveEntity(e);
    }
}

TEST_F(ParticleSystemTest, ShapeDistancesLieBetweenTheInnerAndOuterRadius) {
    for (const float thickness : {0.0f, 0.5f, 1.0f}) {
        const Entity e = MakeEmitter([&](Component_Emitter& c) {
            c.baseModule.randomSeed = false;
            c.baseModule.maxStartSpeed = 0.0f;
            c.shapeModule.isActive = true;
            c.shapeModule.radius = 4.0f;
            c.shapeModule.radiusThickness = thickness;
            BurstOnly(c, 200);
        });
        Frame(StepDt);
        float lo = 1e9f, hi = 0.0f;
        const ParticleStore& store = Emitter(e).particles;
        for (std::size_t i = 0; i < store.Size(); ++i) {
            const Vector3& p = store[i].position;
            const float d = std::sqrt(p.x * p.x + p.y * p.y);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        EXPECT_GE(lo, (1.0f - thickness) * 4.0f - 1e-4f) << thickness;
        EXPECT_LE(hi, 4.0f + 1e-4f) << thickness;
        if (thickness == 0.0f) {
            EXPECT_NEAR(lo, 4.0f, 1e-4f);
        }
        if (thickness == 1.0f) {
            EXPECT_LT(lo, 1.0f);
        }
    }
}

TEST_F(ParticleSystemTest, ExtraParticlesAddToEveryRateEmission) {
    for (const auto& [extra, expected] : {std::pair<float, std::size_t>{2.7f, 3}, {-0.5f, 1}, {-1.5f, 0}}) {
        const Entity e = MakeEmitter([](Component_Emitter& c) { c.emissionModule.rateOverTime = 10.0f; });
        Emitter(e).extraParticles = extra;
        Frame(0.15f);  // one rate emission
        EXPECT_EQ(Emitter(e).particles.Size(), expected) << extra;
        RemoveEntity(e);
    }
    // The extra particles grow by the module's rate per second.
    const Entity grow = MakeEmitter([](Component_Emitter& c) { c.increaseEmissionOverTimeModule = {true, 4.0f}; });
    Frames(4, StepDt);
    EXPECT_FLOAT_EQ(Emitter(grow).extraParticles, 2.0f);
}

TEST_F(ParticleSystemTest, TheStartDelayHoldsEmissionUnlessPreWarmed) {
    const auto delayed = [](bool preWarm) {
        return [preWarm](Component_Emitter& c) {
            c.baseModule.maxStartDelay = 1.0f;
            c.baseModule.preWarm = preWarm;
            c.emissionModule.burstList.push_back({0.0f, 1, 1, false, 0.0f, 1.0f});
        };
    };
    const Entity waits = MakeEmitter(delayed(false));
    const Entity skips = MakeEmitter(delayed(true));
    Frame(StepDt);
    EXPECT_TRUE(Emitter(waits).particles.Empty());
    EXPECT_EQ(Emitter(skips).particles.Size(), 1u);  // pre-warm without looping: only no delay
    Frames(8, StepDt);
    EXPECT_EQ(Emitter(waits).particles.Size(), 1u);
    EXPECT_FLOAT_EQ(Emitter(waits).age, 9 * StepDt);
}

TEST_F(ParticleSystemTest, PreWarmWithLoopingFillsTheEmitterBeforeItsFirstFrame) {
    DeltaTime = UnscaledDeltaTime = 0.05f;
    const Entity e = MakeEmitter([](Component_Emitter& c) {
        c.baseModule.preWarm = true;
        c.baseModule.isLooping = true;
        c.baseModule.duration = 2.0f;
    });
    EXPECT_GT(Emitter(e).age, 2.0f);
    EXPECT_GE(Emitter(e).particles.Size(), 9u);  // about one per 0.2 s over 2 s
    EXPECT_LE(Emitter(e).particles.Size(), 11u);
}

TEST_F(ParticleSystemTest, SimulationSpeedZeroFreezesTheEmitter) {
    const Entity e = MakeEmitter([](Component_Emitter& c) { c.baseModule.simulationSpeed = 0.0f; c.baseModule.stopAction = 1; });
    Frames(200, StepDt);
    EXPECT_EQ(Emitter(e).age, 0.0f);
    EXPECT_TRUE(Emitter(e).particles.Empty());
    EXPECT_TRUE(IsLivingEntity(e));
}

TEST_F(ParticleSystemTest, CopiesTakeSettingsAndRemovalsKeepTheMovedEmittersState) {
    const Entity a = MakeEmitter([](Component_Emitter& c) { c.baseModule.randomSeed = false; });
    const Entity b = MakeEmitter([](Component_Emitter& c) {
        c.baseModule.randomSeed = false;
        c.baseModule.randomStartSpeed = true;
        c.emissionModule.burstList.push_back({0.0f, 4, 1, false, 0.0f, 1.0f});
    });
    Frame(StepDt);
    const std::size_t count = Emitter(b).particles.Size();
    const Vector3 velocity = Emitter(b).particles[0].velocity;
    const std::size_t total = ParticleStore::LiveTotal();
    RemoveEntity(a);  // b's emitter moves into a's slot, particles and generator with it
    EXPECT_EQ(ParticleStore::LiveTotal(), total);
    ASSERT_EQ(Emitter(b).particles.Size(), count);
    EXPECT_EQ(Emitter(b).particles[0].velocity, velocity);
    // A copy takes the settings and the bursts' running values, not the particles.
    Component_Emitter copy;
    copy.CopyFrom(Emitter(b));
    EXPECT_TRUE(copy.particles.Empty());
    EXPECT_EQ(copy.emissionModule.burstList[0].fired, 1u);
    EXPECT_TRUE(copy.baseModule.randomStartSpeed);
    RemoveEntity(b);
    EXPECT_EQ(ParticleStore::LiveTotal(), 0u);
}

// Hostile settings from a prefab: every row runs in bounded time and memory and says so.
TEST_F(ParticleSystemTest, HostileDataStaysBoundedWithAMessage) {
    struct Row {
        const char* json;
        float dt;
        int frames;
        const char* message;
        std::size_t maxParticles;
    };
    const Row rows[] = {
        {R"({"BaseModule": {"duration": 5, "simulationSpeed": 1, "maxStartLifeTime": 5, "maxParticles": 0},
            "EmissionModule": {"isActive": true, "rateOverTime": 100}})", StepDt, 10, "keeps no particles", 0},
        {R"({"BaseModule": {"duration": 5, "simulationSpeed": 1, "maxStartLifeTime": 5, "ringBufferMode": 1},
            "EmissionModule": {"isActive": true, "burstList": [{"burstCount": 4000000000, "burstCycle": 1, "probability": 1}]}})",
         StepDt, 3, "particle limit", Limits::MaxParticleSpawnsPerFrame},
        {R"({"BaseModule": {"duration": 5, "simulationSpeed": 1, "maxStartLifeTime": 1e30, "ringBufferMode": 1},
            "EmissionModule": {"isActive": true, "burstList": [{"burstCount": 60000, "infiniteCycle": true, "probability": 1}]}})",
         StepDt, 3, "particle limit", Limits::MaxParticlesPerEmitter},
        {R"({"BaseModule": {"duration": 5, "simulationSpeed": 1, "maxStartLifeTime": 5, "maxParticles": 18446744073709551615},
            "EmissionModule": {"isActive": true, "rateOverTime": -1},
            "IncreaseEmissionOverTimeModule": {"isActive": true, "rateOverTime": 1e30}})",
         StepDt, 3, nullptr, Limits::MaxParticlesPerEmitter},  // each frame keeps the last of its ring's worth
        {R"({"BaseModule": {"duration": 1e30, "simulationSpeed": 1, "maxStartLifeTime": 1e30, "isLooping": true,
            "preWarm": true, "maxParticles": 1000}, "EmissionModule": {"isActive": true, "rateOverTime": 1000}})",
         StepDt, 0, "pre-warm stopped", 1000},
        {R"({"BaseModule": {"duration": 5, "simulationSpeed": 0, "isLooping": true, "preWarm": true}})", StepDt, 0,
         "pre-warm skipped", 0},
        // A pre-warm that would never end: no particle can be stored ("maxParticles" absent reads 0).
        {R"({"BaseModule": {"duration": 1e30, "simulationSpeed": 1, "maxStartLifeTime": 5, "isLooping": true, "preWarm": true},
            "EmissionModule": {"isActive": true, "burstList": [{"burstCount": 100000, "infiniteCycle": true, "probability": 1}]}})",
         StepDt, 3, "pre-warm skipped: maxParticles is 0", 0},
        // ... or every particle dies at once while the emission grows without bound.
        {R"({"BaseModule": {"duration": 1e30, "simulationSpeed": 1, "maxStartLifeTime": 0, "isLooping": true, "preWarm": true,
            "ringBufferMode": 1}, "EmissionModule": {"isActive": true, "rateOverTime": -1},
            "IncreaseEmissionOverTimeModule": {"isActive": true, "rateOverTime": 1e30}})",
         StepDt, 3, "pre-warm stopped", Limits::MaxParticleSpawnsPerFrame},
        {R"({"BaseModule": {"duration": 5, "simulationSpeed": 1e30, "maxStartLifeTime": -5, "maxParticles": 10},
            "EmissionModule": {"isActive": true, "rateOverTime": 1e-30}})", StepDt, 5, nullptr, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        LogCapture log;
        DeltaTime = UnscaledDeltaTime = row.dt;
        const Json::Value json = ParseJsonText(row.json);
        const Entity e = MakeEmitter([&](Component_Emitter& c) { c.FromJson(json); });
        Frames(row.frames, row.dt);
        EXPECT_LE(Emitter(e).particles.Size(), row.maxParticles);
        if (row.message) {
            EXPECT_TRUE(log.Contains(row.message));
            EXPECT_TRUE(log.Contains("entity " + std::to_string(e)));
        }
        RemoveEntity(e);
        EXPECT_EQ(ParticleStore::LiveTotal(), 0u);
    }
}

// All the emitters of a frame share one budget evenly when each asks for more than its part: the
// limit is reported in one line for all of them.
TEST_F(ParticleSystemTest, EmittersShareOneSpawnBudgetPerFrame) {
    LogCapture log;
    std::vector<Entity> emitters;
    for (int i = 0; i < 30; ++i)
        emitters.push_back(MakeEmitter([](Component_Emitter& c) {
            c.baseModule.ringBufferMode = 1;
            c.baseModule.maxStartLifeTime = 1e30f;
            c.baseModule.isLooping = true;
            c.emissionModule.rateOverTime = 0.0f;
            c.emissionModule.burstList.push_back({0.0f, 10000, 1, true, 0.0f, 1.0f});
        }));
    Frames(3, StepDt);
    EXPECT_EQ(ParticleStore::LiveTotal(), 3 * Limits::MaxParticleSpawnsPerFrame);
    const std::size_t part = Limits::MaxParticleSpawnsPerFrame / 30;
    for (const Entity e : emitters) {
        EXPECT_GE(Emitter(e).particles.Size(), 3 * part) << e;
        EXPECT_LE(Emitter(e).particles.Size(), 3 * (part + 1)) << e;
    }
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_NE(log.Lines()[0].text.find("in one frame"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("entity " + std::to_string(emitters.front()) + " \"New Game Object\" (and 29 more emitters)"),
              std::string::npos)
        << log.Text();
}

// One frame of several emitters, each a burst in the first update: what each holds after it. A
// burst into a full ring does only the work of the particles it keeps, a spawn no store can keep
// costs nothing, and the frame's budget is shared so that no emitter takes another's particles.
TEST_F(ParticleSystemTest, NoEmitterTakesAnothersParticles) {
    struct Burst {
        std::uint32_t count;
        std::uint64_t maxParticles;  // the ring; 0 with ringBufferMode 1: no limit
        std::size_t holds;           // particles after the frame
    };
    const std::size_t budget = Limits::MaxParticleSpawnsPerFrame;
    struct Row {
        const char* name;
        std::vector<Burst> bursts;
    };
    const Row rows[] = {
        {"a burst of 5 alone", {{5, 1000, 5}}},
        {"a burst of 1,000,000 into a ring of 1,000, one of 100,000 without a limit, one of 5",
         {{1000000, 1000, 1000}, {100000, 0, budget - 1005}, {5, 1000, 5}}},
        {"the same in the other order", {{5, 1000, 5}, {100000, 0, budget - 1005}, {1000000, 1000, 1000}}},
        {"two of 100,000 split what a burst of 5 leaves", {{100000, 0, 49998}, {100000, 0, 49997}, {5, 1000, 5}}},
        {"spawns no store can keep cost nothing", {{4000000000u, 0 /* ring 0 */, 0}, {100000, 0, budget - 5}, {5, 1000, 5}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Entity> entities;
        for (const Burst& burst : row.bursts)
            entities.push_back(MakeEmitter([&](Component_Emitter& c) {
                BurstOnly(c, burst.count);
                c.baseModule.stopAction = 1;
                c.baseModule.randomStartLifeTime = true;  // draws, so that skipped spawns would show
                c.baseModule.maxParticles = burst.maxParticles;
                c.baseModule.ringBufferMode = burst.maxParticles == 0 && burst.count < 4000000000u ? 1 : 0;
            }));
        Frame(StepDt);
        for (std::size_t i = 0; i < entities.size(); ++i)
            EXPECT_EQ(Emitter(entities[i]).particles.Size(), row.bursts[i].holds) << "emitter " << i;
        for (const Entity e : entities) RemoveEntity(e);
        EXPECT_EQ(ParticleStore::LiveTotal(), 0u);
    }
}

// A burst into a ring keeps the particles the same burst without a limit ends with: exactly while
// it is at most twice the ring; a larger one draws as one of twice the ring.
TEST_F(ParticleSystemTest, ABurstIntoARingKeepsItsLastParticles) {
    for (const auto& [count, lastOf] : {std::pair<std::uint32_t, std::uint32_t>{15, 15}, {20, 20}, {1000000, 20}}) {
        const auto setup = [count = count](int ringBufferMode) {
            return [=](Component_Emitter& c) {
                c.baseModule.randomSeed = false;
                c.baseModule.seedValue = 3;
                c.baseModule.randomStartSpeed = true;
                c.baseModule.randomStartColor = true;
                c.baseModule.minStartColor = Vector4Zero;
                c.baseModule.maxParticles = 10;
                c.baseModule.ringBufferMode = ringBufferMode;
                BurstOnly(c, ringBufferMode == 0 ? count : std::min<std::uint32_t>(count, 20));
            };
        };
        const Entity ring = MakeEmitter(setup(0));
        const Entity all = MakeEmitter(setup(1));
        Frame(StepDt);
        const ParticleStore& kept = Emitter(ring).particles;
        const ParticleStore& every = Emitter(all).particles;
        ASSERT_EQ(kept.Size(), 10u) << count;
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(kept[i].velocity, every[lastOf - 10 + i].velocity) << count << " " << i;
            EXPECT_EQ(kept[i].colour, every[lastOf - 10 + i].colour) << count << " " << i;
        }
        RemoveEntity(ring);
        RemoveEntity(all);
    }
}

using EmitterPrefabTest = PrefabStoreTest<ParticleSystemTest>;

// Limits met by many emitters of one prefab give one line per kind of limit, naming the first
// emitter by its entity's own name, also for the pre-warms run while the prefab's tree is built.
TEST_F(EmitterPrefabTest, LimitsAreReportedOncePerKindAndPrefab) {
    const std::string emitter = R"({"type-name": "Component_Emitter", "isActive": true,
        "BaseModule": {"duration": 5, "simulationSpeed": 1, "isLooping": true, "preWarm": true, "maxParticles": 0},
        "EmissionModule": {"isActive": true, "rateOverTime": 100}})";
    std::string sparks;
    for (int i = 0; i < 50; ++i)
        sparks += std::string(i ? "," : "") + R"({"Name": "Spark )" + std::to_string(i) +
                  R"(", "allComponent": [{"type-name": " Component_Transform", "isActive": true}, )" + emitter + "]}";
    const auto prefab = Load("Maps/Sparks.pfb", R"({"Name": "Map", "allComponent": [{"type-name": " Component_Transform", "isActive": true}], "allchild": [)" + sparks + "]}", 900);
    DeltaTime = UnscaledDeltaTime = StepDt;
    LogCapture log;
    const Entity map = Instantiate(prefab, false);
    ASSERT_NE(map, NoEntity);
    EXPECT_EQ(log.Text(), "");  // the tree was not named yet
    Frames(3, StepDt);
    const Entity first = GetComponent<Component_Transform>(map).children.front();
    const std::string who = "Particle emitter of entity " + std::to_string(first) +
                            " \"Spark 0\" of prefab Maps/Sparks.pfb (and 49 more emitters of that prefab): ";
    ASSERT_EQ(log.Lines().size(), 2u) << log.Text();
    EXPECT_EQ(log.Lines()[0].text, who + "pre-warm skipped: maxParticles is 0 in ring-buffer mode 0; it keeps no particles");
    EXPECT_EQ(log.Lines()[1].text, who + "maxParticles is 0 in ring-buffer mode 0; it keeps no particles");
}

// A spawn that cannot be stored draws nothing from the emitter's generator.
TEST_F(ParticleSystemTest, ARefusedSpawnDrawsNothing) {
    const Entity e = MakeEmitter([](Component_Emitter& c) {
        c.baseModule.maxParticles = 0;
        c.baseModule.randomSeed = false;
        c.baseModule.seedValue = 7;
        c.baseModule.randomStartLifeTime = true;
        c.baseModule.randomStartColor = true;
        c.emissionModule.rateOverTime = 100.0f;
    });
    Frames(10, StepDt);
    EXPECT_TRUE(Emitter(e).particles.Empty());
    EXPECT_EQ(Emitter(e).generator, std::mt19937_64(7));
}

TEST_F(ParticleSystemTest, TheEmitterWritesItsJson) {
    const Entity e = MakeEmitter([](Component_Emitter& c) { c.baseModule.duration = 7.0f; });
    Json::Value object;
    Emitter(e).ToJson(object);
    EXPECT_EQ(object["type-name"].asString(), "Component_Emitter");
    EXPECT_EQ(object["BaseModule"]["duration"].asFloat(), 7.0f);
}

// The pre-warms of one frame share one budget, refilled at the frame's start and not by the
// particle system's update: four pre-warms at their own bound spend it, and a fifth made after the
// system's update, in the same frame, stores nothing until the next frame starts.
TEST_F(ParticleSystemTest, ThePreWarmBudgetIsRefilledAtTheFrameStart) {
    const Json::Value endless = ParseJsonText(R"({"BaseModule": {"duration": 1e30, "simulationSpeed": 1, "maxStartLifeTime": 1e30,
        "isLooping": true, "preWarm": true, "maxParticles": 1000}, "EmissionModule": {"isActive": true, "rateOverTime": 1000}})");
    const auto preWarmed = [&] { return Emitter(MakeEmitter([&](Component_Emitter& c) { c.FromJson(endless); })).particles.Size(); };
    LogCapture log;
    DeltaTime = UnscaledDeltaTime = StepDt;
    StartFrame();
    for (int i = 0; i < 4; ++i) EXPECT_GT(preWarmed(), 0u) << i;
    Particles().Update();
    EXPECT_EQ(preWarmed(), 0u);
    StartFrame();
    EXPECT_GT(preWarmed(), 0u);
}

} // namespace
