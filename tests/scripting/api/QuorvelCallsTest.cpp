// Sequences driven through real C#: the Quorvel native from a script's update, "Invoke C#" states
// traced frame by frame, and states that reload the map, request another, or destroy their own
// entity from inside a tick.
#include <gtest/gtest.h>

#include "scripting/api/SceneCallsFixture.h"
#include "core/Clock.h"
#include "gameplay/QuorvelSystem.h"
#include "scene/Component_Quorvel.h"
#include "support/AnimationAssets.h"

namespace {

// Ticks the sequence system by hand and compares what the sequences did with the calls that
// InvokeLog scripts recorded, in order and with entity ids. Diagrams are written as JSON, stored
// as assets and attached to entities by id, either directly or through a prefab. A state entered
// in one tick can call C#, which may change the world while the system is still walking over its
// entities. The derived fixture loads such worlds as maps, so that a reload can replace all
// entities in the middle of a tick.
class QuorvelCallsTest : public SceneCallsTest {
protected:
    // The tick length is fixed at 0.25 s, so waits last a known number of ticks. DeltaTime is
    // global, which is why TearDown resets the clock.
    void SetUp() override {
        SceneCallsTest::SetUp();
        CallStatic("InvokeLog", "Reset");
        DeltaTime = 0.25f;
    }
    void TearDown() override {
        ResetClock();
        SceneCallsTest::TearDown();
        assets_.Clear();
    }

    Corvath::AssetUUID Sequence(const std::string& json) { return assets_.Sequence(json); }

    static Entity Scripted(const std::string& name, const std::string& cls = "InvokeLog") {
        const Entity e = MakeEntity(name);
        AddScripts(e, ScriptJson({cls}));
        Scripts().OnEntityAdded(e);
        return e;
    }

    // The diagram is set before the system is told of the entity, so it is already in place when
    // the system first looks at the component.
    static Component_Quorvel& Sequenced(Entity e, Corvath::AssetUUID diagram) {
        Component_Quorvel& sequence = AddComponent<Component_Quorvel>(e);
        sequence.diagram = diagram;
        Sequences().OnEntityAdded(e);
        return sequence;
    }

    static QuorvelSystem& Sequences() { return *GetSystem<QuorvelSystem>(); }
    static std::string Calls() { return CallStaticString("InvokeLog", "Calls"); }

    // "Invoke C#" of InvokeLog's method on the owner.
    static std::string InvokeState(int id, const std::string& method, const std::string& selector = "") {
        return R"({"key": )" + std::to_string(id) + R"(, "value": {"data": {"type": "Invoke C#", "data": {"invoker":
            {"function": {"className": "InvokeLog", "functionName": ")" + method + "\"}" + (selector.empty() ? "" : ", " + selector) +
               "}}}}}";
    }
    // A transition may start from several states, so "from" is an array while "to" is a single id.
    // The extra text, such as a "conditions" field, is added unchanged.
    static std::string Edge(int id, int from, int to, const std::string& more = "") {
        return R"({"key": )" + std::to_string(id) + R"(, "value": {"from": [)" + std::to_string(from) + R"(], "to": )" +
               std::to_string(to) + (more.empty() ? "" : ", " + more) + "}}";
    }

    AnimationAssets assets_;
};

TEST_F(QuorvelCallsTest, InvokeStatesFrameByFrame) {
    const Entity a = Scripted("a");
    const Entity b = Scripted("b");
    const Corvath::AssetUUID diagram = Sequence(R"({"startPoint": 1, "states": [)" + InvokeState(1, "Hit") + "," +
                                                R"({"key": 2, "value": {"data": {"type": "Wait For Duration", "data": {"duration": 0.5}}}},)" +
                                                InvokeState(3, "Hit", R"("selector": {"instructions": [{"source": 2}]})") +
                                                R"(], "transitions": [)" + Edge(0, 1, 2) + "," + Edge(1, 2, 3) + "]}");
    Sequenced(a, diagram);
    Sequenced(b, diagram);
    std::string trace;
    // The log is emptied before each tick, so every pair of brackets holds one tick. The wait of
    // 0.5 s fills the second and third at 0.25 s each, and the last stays empty because state 3
    // has no way out.
    for (int i = 0; i < 5; ++i) {
        CallStatic("InvokeLog", "Reset");
        Sequences().Update();
        trace += "[" + Calls() + "]";
    }
    // Each entity in id order: its own "Hit", two ticks of waiting (entered a tick after the switch),
    // then "Hit" on every living entity.
    EXPECT_EQ(trace, "[Hit 0;Hit 1][][][Hit 0;Hit 1;Hit 0;Hit 1][]");
}

TEST_F(QuorvelCallsTest, AValueSetFromCSharpIsSeenByTheSameFramesTick) {
    const Entity e = Scripted("e");
    Sequenced(e, Sequence(R"({"startPoint": 1, "conditions": [{"key": "go", "value": false}], "states": [)" +
                          InvokeState(1, "Hit") + "," + InvokeState(2, "Go") + R"(], "transitions": [)" +
                          Edge(0, 1, 2, R"("conditions": [{"key": "go", "value": true}])") + "]}"));
    // The first tick enters state 1 and logs its call. The second adds nothing, since the
    // transition waits for "go" to be true and a state makes its call only on entry.
    Sequences().Update();
    Sequences().Update();
    EXPECT_EQ(Calls(), "Hit 0");
    MonoBoolean yes = 1;
    Call("SequenceProbe", "Set", {ToMonoString("go"), &yes});
    Call("SequenceProbe", "Set", {ToMonoString("unknown"), &yes});
    // Only names that the diagram declares are kept: setting "unknown" adds no entry to the
    // parameters.
    EXPECT_EQ(GetComponent<Component_Quorvel>(e).runtime.parameters, (ConditionMap{{"go", true}}));
    Sequences().Update();  // taken in this tick
    Sequences().Update();  // the next state enters
    EXPECT_EQ(Calls(), "Hit 0;Go 0");
}

TEST_F(QuorvelCallsTest, TheQuorvelNativeWithoutSequences) {
    MonoBoolean yes = 1;
    Call("SequenceProbe", "Set", {ToMonoString("go"), &yes});
    // A null string arrives from C# as the name. With no sequence to receive a value, the test
    // only requires that both calls return.
    Call("SequenceProbe", "Set", {nullptr, &yes});
    SUCCEED();
}

TEST_F(QuorvelCallsTest, AStateThatDestroysItsEntityDefersTheRemoval) {
    const Entity e = Scripted("e");
    Sequenced(e, Sequence(R"({"startPoint": 1, "states": [)" + InvokeState(1, "Die") + "]}"));
    Sequences().Update();
    EXPECT_EQ(Calls(), "Die 0");
    // The component can still be read here because the entity is only queued for removal. It goes
    // in DestroyQueuedEntities, and the tick after that has to manage without it.
    EXPECT_TRUE(GetComponent<Component_Quorvel>(e).runtime.finished);
    DestroyQueuedEntities();
    EXPECT_FALSE(IsLivingEntity(e));
    Sequences().Update();
}

class QuorvelMapTest : public QuorvelCallsTest {
protected:
    // The menu map: "first" runs `first` and "second" runs a sequence that calls "Hit" on itself.
    void World(const std::string& first) {
        const std::string hit = std::to_string(Sequence(R"({"startPoint": 1, "states": [)" + InvokeState(1, "Hit") + "]}"));
        const std::string own = std::to_string(Sequence(first));
        // The text leaves the entity's object open on purpose, so that "allchild" can be added to
        // the first one. The closing characters at the end of the Load call below end the second
        // entity, the child array and the first entity.
        auto node = [](const std::string& name, const std::string& diagram) {
            return R"({"Name":")" + name + R"(","allComponent":[{"type-name":" Component_Transform","scale":{"x":1,"y":1,"z":1}},
                {"type-name":" Component_Mono","isActive":true,"allClass":[{"className":"InvokeLog"}]},
                {"type-name":" Component_Quorvel","isActive":true,"diagram":)" + diagram + "}]";
        };
        Load("maps/seq.pfb", node("first", own) + R"(,"allchild":[)" + node("second", hit) + "}]}", 400);
        Load("maps/other.pfb", Node("other"), 401);
        // The ids match those given to Load above: 400 is the menu map with the two sequences, 401
        // the map with one other entity.
        std::istringstream settings(R"({"menuMap":{"prefab":400},"allMaps":[{"prefab":401}]})");
        MapSettingsFromJson(ParseJsonStream(settings));
        RequestMenuMap();
        ApplyMapChangeRequest();
        ASSERT_EQ(Names(), "first,second");
    }

    // The names are the same before and after a reload, so they cannot tell the two worlds apart.
    // The runtime state can: a sequence that no tick has reached still has its entry pending and
    // no owner.
    static void ExpectFreshWorld() {
        ASSERT_EQ(Names(), "first,second");
        for (const Entity e : LivingEntities) {
            const QuorvelRuntime& runtime = GetComponent<Component_Quorvel>(e).runtime;
            EXPECT_TRUE(runtime.enterPending) << T(e).name;
            EXPECT_EQ(runtime.owner, NoEntity) << T(e).name;
        }
    }
};

// The map name "-" reloads the current map at once, inside Update, while "second" is still waiting
// for its turn. Going on with the walk would log "Hit 1".
TEST_F(QuorvelMapTest, ALoadMapReloadInsideATickEndsTheOldWorldsWalk) {
    World(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": "Load Map", "data": {"mapName": "-"}}}}]})");
    Sequences().Update();
    ExpectFreshWorld();
    EXPECT_EQ(Calls(), "") << "the old world's second sequence is not ticked, nor the new one's";
}

// Here the reload comes from the invoked script, so both the tick and the C# call are still
// running when their entity disappears. The recorded call survives, because the log does not
// belong to the world.
TEST_F(QuorvelMapTest, AnInvokedReloadInsideATick) {
    World(R"({"startPoint": 1, "states": [)" + InvokeState(1, "Reload") + "]}");
    Sequences().Update();
    EXPECT_EQ(Calls(), "Reload 0");
    ExpectFreshWorld();
}

// Unlike a reload, a named map is only noted as a request. The old world stays whole for the rest
// of the tick, so "second" still makes its call, and the switch waits for ApplyMapChangeRequest.
TEST_F(QuorvelMapTest, AMapRequestIsAppliedAfterTheFrame) {
    World(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": "Load Map", "data": {"mapName": "maps/other.pfb"}}}}]})");
    Sequences().Update();
    EXPECT_EQ(MapChangeRequest, "maps/other.pfb");
    EXPECT_EQ(Calls(), "Hit 1") << "the walk goes on";
    ApplyMapChangeRequest();
    EXPECT_EQ(Names(), "other");
}

// Without a map name the state requests the menu map, whose id 400 from the settings is turned
// into the path of its prefab.
TEST_F(QuorvelMapTest, TheMenuMapRequest) {
    World(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": "Load Map", "data": {}}}}]})");
    Sequences().Update();
    EXPECT_EQ(MapChangeRequest, "maps/seq.pfb");
}

} // namespace
