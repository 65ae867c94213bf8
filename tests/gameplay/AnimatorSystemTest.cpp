// AnimatorSystem over real ECS entities: runtimes built when entities join, sprites handed to the
// model renderers.
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "gameplay/AnimatorSystem.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "support/AnimationAssets.h"
#include "support/EcsFixture.h"

namespace {

// The diagram starts in state 1, which plays clip "a", and goes to state 2 once "go" is true.
// State 2 names a clip the set does not hold, so one diagram serves both the playing and the
// missing-clip cases.
class AnimatorSystemTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        sheet_ = assets_.Sheet(4);
        const std::string sheet = std::to_string(sheet_);
        set_ = assets_.Set(R"({"clips": [{"key": "a", "value": {"spritesheet": )" + sheet +
                           R"(, "framesPerSecond": 10, "loop": true, "flipHorizontal": true}}]})");
        diagram_ = assets_.Diagram(R"({"startPoint": 1, "conditions": [{"key": "go", "value": false}],
            "names": [{"key": 1, "value": "Idle"}],
            "states": [{"key": 1, "value": {"data": {"clipName": "a"}}}, {"key": 2, "value": {"data": {"clipName": "none"}}}],
            "transitions": [{"key": 0, "value": {"from": [1], "to": 2, "conditions": [{"key": "go", "value": true}]}}]})");
        // At 10 frames per second a step of 0.1 s moves the clip on by one frame, so the number of
        // Update calls gives the expected sprite index.
        DeltaTime = 0.1f;
    }
    void TearDown() override {
        // The time step is shared beyond this fixture, so it is reset here to keep the 0.1 s out
        // of later tests.
        ResetClock();
        EcsTest::TearDown();
        assets_.Clear();
    }

    // An entity with a model renderer and an animator naming the diagram and the set, joined.
    Entity Animated(Corvath::AssetUUID diagram) {
        const Entity e = CreateEntity();
        AddComponent<Component_ModelRenderer>(e);
        Component_Animator& animator = AddComponent<Component_Animator>(e);
        animator.diagram = diagram;
        animator.animSet = set_;
        // Joining builds the runtime from the two ids, so they must be set before this call. An id
        // of 0 for the diagram leaves the runtime without one.
        System().OnEntityAdded(e);
        return e;
    }

    static AnimatorSystem& System() { return *GetSystem<AnimatorSystem>(); }
    static Component_ModelRenderer& Renderer(Entity e) { return GetComponent<Component_ModelRenderer>(e); }

    AnimationAssets assets_;
    Corvath::AssetUUID sheet_ = 0, set_ = 0, diagram_ = 0;
};

TEST_F(AnimatorSystemTest, HandsTheSpriteToTheRenderer) {
    const Entity e = Animated(diagram_);
    const AnimatorRuntime& runtime = GetComponent<Component_Animator>(e).runtime;
    EXPECT_EQ(runtime.owner, e);
    EXPECT_EQ(runtime.animationSet.GetUUID(), set_);
    std::string trace;
    // The frame advances before the sprite is handed over, so the first Update shows 1 and not 0.
    // With four sprites and a looping clip, five updates give 1, 2, 3, then 0 and 1 again.
    for (int i = 0; i < 5; ++i) {
        System().Update();
        trace += std::to_string(Renderer(e).spriteIndex);
    }
    EXPECT_EQ(trace, "12301");
    EXPECT_EQ(Renderer(e).texture.GetUUID(), sheet_);
    EXPECT_TRUE(Renderer(e).flipHorizontal);
    // Handing the sprite over clears the flag that a join sets.
    EXPECT_FALSE(runtime.dirty);
}

TEST_F(AnimatorSystemTest, AMissingClipEmptiesTheSprite) {
    const Entity e = Animated(diagram_);
    System().Update();
    // The second Update still advances clip "a" to frame 2 while it takes the transition. The
    // third looks up "none", which empties the texture but leaves the index at 2.
    GetComponent<Component_Animator>(e).runtime.SetParameter("go", true);
    System().Update();  // to state 2
    System().Update();  // clip "none": no sheet
    EXPECT_EQ(Renderer(e).texture.GetUUID(), 0u);
    EXPECT_EQ(Renderer(e).spriteIndex, 2u);  // the last frame shown stays
}

TEST_F(AnimatorSystemTest, NoStartStateGivesAnEmptySpriteOnce) {
    // With no "startPoint" the runtime has a diagram but no state to enter.
    const Corvath::AssetUUID noStart = assets_.Diagram(R"({"states": [{"key": 1, "value": {}}]})");
    const Entity e = Animated(noStart);
    // Values other than the empty ones are put in first, so the checks can tell a cleared renderer
    // from one that was never written.
    Renderer(e).texture = sheet_;
    Renderer(e).spriteIndex = 3;
    Renderer(e).flipHorizontal = true;
    System().Update();
    EXPECT_EQ(Renderer(e).texture.GetUUID(), 0u);
    EXPECT_EQ(Renderer(e).spriteIndex, 0u);
    EXPECT_FALSE(Renderer(e).flipHorizontal);
    // The first Update used up the dirty flag. With no state to play, nothing sets it again, and a
    // value written by other code survives the next Update.
    Renderer(e).spriteIndex = 2;
    System().Update();
    EXPECT_EQ(Renderer(e).spriteIndex, 2u);  // not touched again
}

TEST_F(AnimatorSystemTest, WithoutADiagramTheSpriteIsNeverTouched) {
    const Entity e = Animated(0);
    Renderer(e).spriteIndex = 3;
    System().Update();
    EXPECT_EQ(Renderer(e).spriteIndex, 3u);
    // Without a diagram nothing is handed over, not even the empty sprite that a diagram without a
    // start state gives.
    EXPECT_EQ(GetComponent<Component_Animator>(e).runtime.diagram, nullptr);
}

TEST_F(AnimatorSystemTest, InactiveEntitiesStillAnimate) {
    const Entity e = Animated(diagram_);
    // Update does not look at the active flag: two updates still bring the sprite to index 2.
    System().SetActive(e, false);
    System().Update();
    System().Update();
    EXPECT_EQ(Renderer(e).spriteIndex, 2u);
}

TEST_F(AnimatorSystemTest, RejoiningRestartsFromTheStart) {
    const Entity e = Animated(diagram_);
    Component_Animator& animator = GetComponent<Component_Animator>(e);
    animator.runtime.SetParameter("go", true);
    System().Update();
    // One Update is enough to see the parameter and change state.
    EXPECT_EQ(animator.runtime.currentState->id, 2);
    // A second join rebuilds the runtime in place: state 1 again, "go" back to the diagram's
    // false, and the dirty flag set so that the next Update writes the renderer.
    System().OnEntityAdded(e);
    EXPECT_EQ(animator.runtime.currentState->id, 1);
    EXPECT_FALSE(animator.runtime.parameters.at("go"));
    EXPECT_TRUE(animator.runtime.dirty);
}

TEST_F(AnimatorSystemTest, AReleasedDiagramStopsTheRuntime) {
    const Entity e = Animated(diagram_);
    System().Update();
    // The entity stays joined while its assets go away. The next Update has to notice this and
    // drop its pointer, as the states it was using belonged to the diagram.
    assets_.Clear();  // the diagram, the set and the sheet go
    System().Update();
    const Component_Animator& animator = GetComponent<Component_Animator>(e);
    EXPECT_EQ(animator.runtime.diagram, nullptr);
    EXPECT_EQ(animator.RunningDiagram(), nullptr);
}

TEST_F(AnimatorSystemTest, ComponentsMovedInTheirArrayKeepTheirRuntimes) {
    const Entity first = Animated(diagram_);
    const Entity second = Animated(diagram_);
    // Only the second entity leaves state 1, so a runtime mixed up with the first one's would show
    // in the state id.
    GetComponent<Component_Animator>(second).runtime.SetParameter("go", true);
    System().Update();
    RemoveEntity(first);  // the second's component moves into the first slot
    // The component is fetched after the removal because its address has changed. The owner and
    // the current state must have moved with it, and the following Update must carry on from state
    // 2.
    const Component_Animator& moved = GetComponent<Component_Animator>(second);
    EXPECT_EQ(moved.runtime.owner, second);
    EXPECT_EQ(moved.runtime.currentState->id, 2);
    System().Update();
    EXPECT_EQ(moved.runtime.currentClipName, "none");
}

TEST_F(AnimatorSystemTest, CopyTakesTheWholeRuntimeAndTheComponentWritesItsJson) {
    const Entity e = Animated(diagram_);
    System().Update();
    Component_Animator copy;
    copy.CopyFrom(GetComponent<Component_Animator>(e));
    EXPECT_EQ(copy.runtime.frameIndex, 1u);
    EXPECT_EQ(copy.runtime.currentClipName, "a");
    EXPECT_EQ(copy.runtime.currentClip.spritesheet.GetUUID(), sheet_);
    // One transition leaves state 1, so the copied list of candidates holds one entry.
    EXPECT_EQ(copy.runtime.candidates.size(), 1u);
    EXPECT_EQ(copy.diagram.GetUUID(), diagram_);
    Json::Value json;
    GetComponent<Component_Animator>(e).ToJson(json);
    // The type name is written with a leading space, and the comparison is exact.
    EXPECT_EQ(json["type-name"].asString(), " Component_Animator");
    EXPECT_EQ(json["diagram"].asUInt64(), diagram_);
    EXPECT_EQ(json["animSet"].asUInt64(), set_);
}

} // namespace
