// QuorvelSystem over real ECS entities: runtimes built when entities join, ticks in entity order,
// parameters set on every sequence, and "Set Animator Value" reaching the selected animators.
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/QuorvelSystem.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Quorvel.h"
#include "support/AnimationAssets.h"
#include "support/EcsFixture.h"

namespace {

// Fixture that puts sequences on real entities. Diagrams are registered as assets in animations_
// and components refer to them by id, so a test can also take the assets away while a sequence is
// running.
class QuorvelSystemTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        DeltaTime = 0.25f;
    }
    void TearDown() override {
        ResetClock();
        EcsTest::TearDown();
        // The assets go last, after the base teardown, because runtimes on the entities hold
        // pointers to diagrams.
        animations_.Clear();
    }

    Corvath::AssetUUID Sequence(const std::string& json) { return animations_.Sequence(json); }

    // Makes an entity whose name is kept on its transform. Without a parent it stays a root. The
    // selector tests below count on ids following the order of these calls.
    static Entity Named(const std::string& name, Entity parent = NoEntity) {
        const Entity e = CreateEntity();
        Component_Transform& t = AddComponent<Component_Transform>(e);
        t.name = name;
        if (parent != NoEntity) GetSystem<TransformManager>()->SetParent(t, parent);
        return e;
    }

    static Component_Quorvel& Sequenced(Entity e, Corvath::AssetUUID diagram) {
        Component_Quorvel& sequence = AddComponent<Component_Quorvel>(e);
        sequence.diagram = diagram;
        // The diagram id must be set before this call, since joining is when the runtime is built
        // from it. Tests call it directly to stand for an entity joining the system.
        System().OnEntityAdded(e);
        return sequence;
    }

    // An animator whose diagram has the parameters "run" (false) and "jump" (false).
    Component_Animator& Animated(Entity e) {
        AddComponent<Component_ModelRenderer>(e);
        Component_Animator& animator = AddComponent<Component_Animator>(e);
        animator.diagram = animations_.Diagram(
            R"({"conditions": [{"key": "run", "value": false}, {"key": "jump", "value": false}]})");
        // Builds the animator's runtime from the diagram set above, which fills in the "run" and
        // "jump" defaults. Without them a later lookup of "run" would throw.
        GetSystem<AnimatorSystem>()->OnEntityAdded(e);
        return animator;
    }

    // Looks the system up on each call, so it stays right after a test runs InitECS again.
    static QuorvelSystem& System() { return *GetSystem<QuorvelSystem>(); }

    AnimationAssets animations_;
};

// Wraps raw JSON for one "Set Animator Value" state in a diagram that starts there and has no
// transitions, so a single update does all the work.
std::string SetValueDiagram(const std::string& data) {
    return R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": "Set Animator Value", "data": )" + data + "}}}]}";
}

TEST_F(QuorvelSystemTest, SetAnimatorValueReachesTheSelectedAnimators) {
    // Root(0) with children Owner(1) and Runner(2, 3); Owner's child Runner(4). All have animators.
    struct Row {
        const char* name;
        const char* data;
        const char* runs;  // which entities have "run" true afterwards
    };
    // Each digit of runs stands for the entity with that id. Siblings of a name gives "00110":
    // Runners 2 and 3 share Owner's parent, while Runner 4 sits below Owner and stays false. Three
    // entities are called Runner, and single keeps just the first of them, giving "00100".
    const Row rows[] = {
        {"no steps: the owner", R"({"condition": "run", "value": true})", "01000"},
        {"siblings of a name", R"({"selector": {"instructions": [{"source": 0}, {"filter": "Runner", "source": 1}]},
                                   "condition": "run", "value": true})",
         "00110"},
        {"single: the first living entity of a name", R"({"single": true, "selector": {"instructions": [{"filter": "Runner", "source": 2}]},
                                                          "condition": "run", "value": true})",
         "00100"},
        {"every living entity", R"({"selector": {"instructions": [{"source": 2}]}, "condition": "run", "value": true})", "11111"},
        {"a parameter no animator has", R"({"selector": {"instructions": [{"source": 2}]}, "condition": "fly", "value": true})",
         "00000"},
        {"single and nothing found", R"({"single": true, "selector": {"instructions": [{"filter": "Nobody", "source": 1}]},
                                         "condition": "run", "value": true})",
         "00000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts an empty world for each row, so the five entities get ids 0 to 4 again and no
        // "run" value carries over from the row before.
        InitECS();
        const Entity root = Named("Root");
        const Entity owner = Named("Owner", root);
        Named("Runner", root);
        Named("Runner", root);
        Named("Runner", owner);
        for (Entity e = 0; e < 5; ++e) Animated(e);
        // The sequence joins after all five animators exist, and the state acts only in the update
        // below.
        Sequenced(owner, Sequence(SetValueDiagram(row.data)));
        System().Update();
        std::string runs;
        // at throws when "run" is absent, so an animator whose parameters were never built fails
        // the test instead of counting as false.
        for (Entity e = 0; e < 5; ++e) runs += GetComponent<Component_Animator>(e).runtime.parameters.at("run") ? "1" : "0";
        EXPECT_EQ(runs, row.runs);
        // The "fly" row must leave the maps as they were, not add the parameter to an animator
        // that lacks it.
        EXPECT_EQ(GetComponent<Component_Animator>(root).runtime.parameters.count("fly"), 0u);
    }
}

TEST_F(QuorvelSystemTest, EntitiesWithoutAnimatorsAreSkipped) {
    const Entity owner = Named("Owner");
    Named("Plain", owner);
    Sequenced(owner, Sequence(SetValueDiagram(R"({"selector": {"instructions": [{"source": 1}]}, "condition": "run", "value": true})")));
    System().Update();
    // Neither the owner nor its child has an animator. The state finds nothing to set but must
    // still finish, or the sequence would be stuck there.
    EXPECT_TRUE(GetComponent<Component_Quorvel>(owner).runtime.finished);
}

// State 1 ends in its first tick and moves on only once "go" is true. State 2 then waits 10 s, or
// 40 ticks at 0.25 s, so it is still current whenever a test looks.
const char* const GoDiagram = R"({"startPoint": 1, "conditions": [{"key": "go", "value": false}],
    "states": [{"key": 1, "value": {"data": {"type": "Wait For Duration", "data": {"duration": 0}}}},
               {"key": 2, "value": {"data": {"type": "Wait For Duration", "data": {"duration": 10}}}}],
    "transitions": [{"key": 0, "value": {"from": [1], "to": 2, "conditions": [{"key": "go", "value": true}]}}]})";

TEST_F(QuorvelSystemTest, ParametersAreSetInEverySequenceThatHasThem) {
    const Corvath::AssetUUID go = Sequence(GoDiagram);
    const Corvath::AssetUUID other = Sequence(R"({"startPoint": 1, "conditions": [{"key": "stop", "value": false}],
        "states": [{"key": 1, "value": {}}]})");
    // Entities a and c share one diagram asset but hold their own parameters, while b has a
    // diagram that declares only "stop".
    const Entity a = Named("a"), b = Named("b"), c = Named("c");
    Sequenced(a, go);
    Sequenced(b, other);
    Sequenced(c, go);
    System().SetParameter("go", true);
    System().SetParameter("nothing", true);
    EXPECT_TRUE(GetComponent<Component_Quorvel>(a).runtime.parameters.at("go"));
    EXPECT_TRUE(GetComponent<Component_Quorvel>(c).runtime.parameters.at("go"));
    // Comparing the whole map shows that "stop" kept its value and that neither "go" nor "nothing"
    // was added.
    EXPECT_EQ(GetComponent<Component_Quorvel>(b).runtime.parameters, (ConditionMap{{"stop", false}}));
    // One update is enough to reach state 2: the wait of 0 finishes and its transition is taken in
    // the same tick.
    System().Update();
    EXPECT_EQ(GetComponent<Component_Quorvel>(a).runtime.currentState->id, 2);
    // The owner is filled in by the update, not on joining; until then it is NoEntity.
    EXPECT_EQ(GetComponent<Component_Quorvel>(a).runtime.owner, a);
}

TEST_F(QuorvelSystemTest, RejoiningRestartsWithDefaultParameters) {
    const Entity e = Named("e");
    Component_Quorvel& sequence = Sequenced(e, Sequence(GoDiagram));
    System().SetParameter("go", true);
    System().Update();
    ASSERT_EQ(sequence.runtime.currentState->id, 2);
    // Joining a second time builds a new runtime over the old one. The sequence returns to state
    // 1, waiting to enter it, and the "go" set earlier gives way to the diagram's default of
    // false.
    System().OnEntityAdded(e);
    EXPECT_EQ(sequence.runtime.currentState->id, 1);
    EXPECT_FALSE(sequence.runtime.parameters.at("go"));
    EXPECT_TRUE(sequence.runtime.enterPending);
    EXPECT_EQ(sequence.runtime.owner, NoEntity);
}

TEST_F(QuorvelSystemTest, InactiveEntitiesStillRunAndUnloadedDiagramsNever) {
    const Entity e = Named("e");
    Component_Quorvel& sequence = Sequenced(e, Sequence(GoDiagram));
    System().SetActive(e, false);
    System().Update();
    // The wait of 0 has ended, so the inactive entity was ticked like an active one.
    EXPECT_TRUE(sequence.runtime.finished);
    const Entity none = Named("none");
    // The id names no registered diagram, so the runtime has nothing to run. The update passes it
    // over without even giving it an owner.
    Component_Quorvel& idle = Sequenced(none, 987654);
    System().Update();
    EXPECT_EQ(idle.runtime.diagram, nullptr);
    EXPECT_EQ(idle.runtime.owner, NoEntity);
    animations_.Clear();  // the diagram asset goes: the running sequence stops without reading it
    System().Update();
    EXPECT_EQ(sequence.runtime.diagram, nullptr);
}

TEST_F(QuorvelSystemTest, CopyAndWriteJson) {
    const Entity e = Named("e");
    const Corvath::AssetUUID diagram = Sequence(GoDiagram);
    Sequenced(e, diagram);
    // With "go" still false, state 1 stays current and finished, which gives the copy some
    // progress to carry over.
    System().Update();
    Component_Quorvel copy;
    copy.CopyFrom(GetComponent<Component_Quorvel>(e));
    ASSERT_TRUE(copy.runtime.currentState);
    // The copy needs a state object of its own. If both runtimes shared one, ticking either would
    // advance the other's elapsed time.
    EXPECT_NE(copy.runtime.currentState->object.get(), GetComponent<Component_Quorvel>(e).runtime.currentState->object.get());
    EXPECT_TRUE(copy.runtime.finished);
    // The one transition of GoDiagram leaves state 1, so the copied runtime carries one candidate.
    EXPECT_EQ(copy.runtime.candidates.size(), 1u);
    Json::Value json;
    GetComponent<Component_Quorvel>(e).ToJson(json);
    // The written type name begins with a space, and the comparison is exact.
    EXPECT_EQ(json["type-name"].asString(), " Component_Quorvel");
    EXPECT_EQ(json["diagram"].asUInt64(), diagram);
}

} // namespace
