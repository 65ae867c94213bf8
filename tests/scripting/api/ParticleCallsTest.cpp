// The particle native from C#, and the frame in which a one-shot emitter spawned by a script removes
// its entity, as the script observes it.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "scripting/api/SceneCallsFixture.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "gameplay/ParticleSystem.h"
#include "scene/Component_Emitter.h"
#include "engine/Engine.h"

namespace {

constexpr float Dt = 0.125f;

class ParticleCallsTest : public SceneCallsTest {
protected:
    void TearDown() override {
        ResetClock();
        SceneCallsTest::TearDown();
    }

    // One play frame: the particle system before the scripts, then the queued removals.
    static void Frame() {
        DeltaTime = UnscaledDeltaTime = Dt;
        GetSystem<ParticleSystem>()->Update();
        Scripts().Update();
        DestroyQueuedEntities();
    }

    static void SetDirection(Entity e, Vector3 direction) { CallStatic("ParticleApi", "SetDirection", {&e, &direction}); }

    // An entity whose started "Launcher" script spawns the firework in its first update.
    static void StartLauncher() {
        CallStatic("Launcher", "Reset");
        const Entity launcher = MakeEntity("launcher");
        AddScripts(launcher, ScriptJson({"Launcher"}));
        Scripts().OnEntityAdded(launcher);
    }

    // A prefab "firework" whose root has a transform and the emitter's full JSON form.
    void LoadFirework(int stopAction) {
        Component_Emitter emitter;
        emitter.baseModule.stopAction = stopAction;
        Json::Value emitterJson;
        emitter.ToJson(emitterJson);
        std::ostringstream text;
        WriteJsonStream(emitterJson, text);
        Load("firework.pfb",
             R"({"Name":"firework","allComponent":[{"type-name":" Component_Transform","scale":{"x":1,"y":1,"z":1}},)" +
                 text.str() + "]}",
             700);
    }
};

TEST_F(ParticleCallsTest, AScriptSeesItsOneShotEmitterGoTheFrameAfterItsRemoval) {
    LoadFirework(1);
    StartLauncher();

    Frame();  // the script spawns the emitter and turns it upward
    const Entity firework = static_cast<Entity>(StaticInt("Launcher", "firework"));
    ASSERT_TRUE(IsLivingEntity(firework));
    const Component_Emitter& emitter = GetComponent<Component_Emitter>(firework);
    EXPECT_EQ(emitter.shapeModule.right, (Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(emitter.baseModule.stopAction, 1);

    int frame = 1, removedIn = 0;
    bool upward = true;
    while (removedIn == 0 && frame < 200) {
        Frame();
        ++frame;
        if (!IsLivingEntity(firework)) {
            removedIn = frame;
            break;
        }
        for (std::size_t i = 0; i < emitter.particles.Size(); ++i)
            upward = upward && emitter.particles[i].velocity == Vector3{0.0f, 5.0f, 0.0f};
    }
    EXPECT_TRUE(upward);
    // Emission from frame 2 stops after 5 s; the last particle lives 5 s more.
    EXPECT_NEAR((removedIn - 1) * Dt, 10.0f, 0.5f);
    Frame();
    EXPECT_EQ(StaticInt("Launcher", "goneAt"), removedIn + 1);
}

TEST_F(ParticleCallsTest, WithTheKeepingStopActionTheEntityStays) {
    LoadFirework(0);
    StartLauncher();
    for (int i = 0; i < 130; ++i) Frame();  // 16 s
    const Entity firework = static_cast<Entity>(StaticInt("Launcher", "firework"));
    EXPECT_TRUE(IsLivingEntity(firework));
    EXPECT_TRUE(GetComponent<Component_Emitter>(firework).stopped);
    EXPECT_EQ(StaticInt("Launcher", "goneAt"), 0);
}

TEST_F(ParticleCallsTest, BadEntitiesAndDirectionsChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Entity withEmitter = MakeEntity("emitter");
    AddComponent<Component_Emitter>(withEmitter);
    const Entity plain = MakeEntity("plain");
    const Entity dead = MakeEntity("dead");
    RemoveEntity(dead);
    const struct {
        const char* what;
        Entity entity;
        Vector3 direction;
    } rows[] = {
        {"no emitter", plain, {0, 1, 0}},
        {"dead entity", dead, {0, 1, 0}},
        {"no entity", NoEntity, {0, 1, 0}},
        {"far out of range", 0xFFFFFFFFu, {0, 1, 0}},
        {"NaN direction", withEmitter, {nan, 0, 0}},
        {"infinite direction", withEmitter, {0, -inf, 0}},
    };
    for (const auto& row : rows) {
        SetDirection(row.entity, row.direction);
        EXPECT_EQ(GetComponent<Component_Emitter>(withEmitter).shapeModule.right, AxisX) << row.what;
    }
    // A direction is stored unchanged, not normalised.
    SetDirection(withEmitter, {0.0f, 3.0f, -1.0f});
    EXPECT_EQ(GetComponent<Component_Emitter>(withEmitter).shapeModule.right, (Vector3{0.0f, 3.0f, -1.0f}));
}

} // namespace
