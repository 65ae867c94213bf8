// Clip playback and transitions of one animator, traced frame by frame without the ECS.
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "gameplay/AnimatorRuntime.h"
#include "support/AnimationAssets.h"
#include "support/DiagramText.h"

namespace {

// Builds runtimes from JSON text and records their progress. A runtime from Make holds a pointer
// to the fixture's diagram_, so calling Make again replaces the diagram beneath any runtime made
// earlier; use one runtime at a time.
class AnimatorRuntimeTest : public ::testing::Test {
protected:
    // The tests write to the global DeltaTime, so the clock is reset after each one to keep a
    // frame time such as 10 seconds from reaching the next test.
    void TearDown() override { ResetClock(); }

    // A runtime on the diagram text, with the set text's clips; "$4" in the set text stands for the
    // id of a 4-frame sheet, "$0" for a sheet of no sprites.
    AnimatorRuntime Make(const std::string& diagramJson, std::string setJson) {
        // Each token is two characters long, which is the 2 in the replace call. Every occurrence
        // gets its own Sheet call, and the search ends because the digits put in contain no "$".
        for (const auto& [token, frames] : {std::pair<const char*, std::uint32_t>{"$4", 4}, {"$0", 0}, {"$3", 3}})
            for (std::size_t at; (at = setJson.find(token)) != std::string::npos;)
                setJson.replace(at, 2, std::to_string(assets_.Sheet(frames)));
        // The diagram must be filled before the runtime is constructed, since the constructor
        // already enters the start state: tests find parameters and candidates in place before any
        // Update.
        diagram_ = AnimationDiagram(AnimationAssets::Parse(diagramJson));
        AnimatorRuntime runtime(&diagram_);
        runtime.animationSet = Corvath::AssetPointer<AnimationSet>(assets_.Set(setJson));
        return runtime;
    }

    // One state (1, the start) playing the clip.
    AnimatorRuntime OneClip(const std::string& clip) {
        return Make(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"clipName": "c"}}}]})",
                    R"({"clips": [{"key": "c", "value": )" + clip + "}]}");
    }

    // "frameIndex/displayed/loopCount" after each update, with the given frame time.
    static std::string Trace(AnimatorRuntime& r, int updates, float dt) {
        // The frame time stays set after the call, so later direct calls to Update in the same
        // test use it too.
        DeltaTime = dt;
        std::string out;
        for (int i = 0; i < updates; ++i) {
            r.Update();
            // The first number is the position counted forwards and the second is the sprite
            // shown. They differ for reversed clips: position 1 of 4 frames shows sprite 4 - 1 - 1
            // = 2.
            out += (out.empty() ? "" : " ") + std::to_string(r.frameIndex) + "/" + std::to_string(r.displayedFrame) + "/" +
                   std::to_string(r.currentClip.loopCount);
        }
        return out;
    }

    AnimationAssets assets_;
    AnimationDiagram diagram_;
};

TEST_F(AnimatorRuntimeTest, ClipPlaybackTraces) {
    struct Row {
        const char* name;
        const char* clip;
        float dt;
        int updates;
        const char* trace;
    };
    // Each update adds dt times the rate to an accumulator and takes its whole part as steps. At
    // rate 25 and 0.1 s that is 2.5: two steps to frame 2, then 0.5 + 2.5 = 3 steps, which wrap to
    // frame 1 with one loop counted, then two more to frame 3. A clip that does not loop counts
    // each step past its end within one update: 6 steps over 3 frames give two moves and a count
    // of 4. Once that count is above 0, later updates add nothing.
    const Row rows[] = {
        {"loop at one frame per update", R"({"spritesheet": $4, "framesPerSecond": 10, "loop": true})", 0.1f, 6,
         "1/1/0 2/2/0 3/3/0 0/0/1 1/1/1 2/2/1"},
        {"once holds the last frame", R"({"spritesheet": $4, "framesPerSecond": 10})", 0.1f, 6,
         "1/1/0 2/2/0 3/3/0 3/3/1 3/3/1 3/3/1"},
        {"reverse shows the frames backwards", R"({"spritesheet": $4, "framesPerSecond": 10, "loop": true, "reverse": true})",
         0.1f, 4, "1/2/0 2/1/0 3/0/0 0/3/1"},
        {"2.5 frames per update", R"({"spritesheet": $4, "framesPerSecond": 25, "loop": true})", 0.1f, 3,
         "2/2/0 1/1/1 3/3/1"},
        {"half speed", R"({"spritesheet": $4, "framesPerSecond": 5, "loop": true})", 0.1f, 4, "0/0/0 1/1/0 1/1/0 2/2/0"},
        {"zero rate never advances", R"({"spritesheet": $4, "framesPerSecond": 0, "loop": true})", 0.1f, 3, "0/0/0 0/0/0 0/0/0"},
        {"negative rate never advances", R"({"spritesheet": $4, "framesPerSecond": -30, "loop": true})", 0.1f, 3,
         "0/0/0 0/0/0 0/0/0"},
        {"no sprites keeps frame 0", R"({"spritesheet": $0, "framesPerSecond": 10, "loop": true})", 0.5f, 2, "0/0/0 0/0/0"},
        {"no sheet", R"({"framesPerSecond": 10, "loop": true})", 0.5f, 2, "0/0/0 0/0/0"},
        {"once passes the end many times in one update", R"({"spritesheet": $3, "framesPerSecond": 10})", 0.6f, 2,
         "2/2/4 2/2/4"},
        {"an infinite step is refused", R"({"spritesheet": $4, "framesPerSecond": 3e38, "loop": true})", 10.0f, 2,
         "0/0/0 0/0/0"},
        {"time scale 0", R"({"spritesheet": $4, "framesPerSecond": 10, "loop": true})", 0.0f, 2, "0/0/0 0/0/0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnimatorRuntime r = OneClip(row.clip);
        EXPECT_EQ(Trace(r, row.updates, row.dt), row.trace);
    }
}

TEST_F(AnimatorRuntimeTest, AHugeFrameTimeIsBoundedPerUpdate) {
    // The step is finite here, unlike the infinite one in the table, so it is cut to the limit
    // instead of refused. Four steps make one loop, hence the limit divided by 4. The excess is
    // dropped, not carried over, which leaves the accumulator at 0.
    AnimatorRuntime r = OneClip(R"({"spritesheet": $4, "framesPerSecond": 1e30, "loop": true})");
    DeltaTime = 1.0f;
    r.Update();
    EXPECT_EQ(r.currentClip.loopCount, static_cast<std::int32_t>(Limits::MaxClipStepsPerUpdate / 4));
    EXPECT_EQ(r.frameAccumulator, 0.0f);
}

TEST_F(AnimatorRuntimeTest, AccumulatorKeepsTheFraction) {
    AnimatorRuntime r = OneClip(R"({"spritesheet": $4, "framesPerSecond": 25, "loop": true})");
    DeltaTime = 0.1f;
    r.Update();
    EXPECT_EQ(r.frameIndex, 2u);
    // 0.1 has no exact binary form, so the remainder of 2.5 is compared with a tolerance.
    EXPECT_NEAR(r.frameAccumulator, 0.5f, 1e-5f);
}

TEST_F(AnimatorRuntimeTest, ClipChangesAndMissingClips) {
    AnimatorRuntime r = Make(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"clipName": "gone"}}}]})",
                             R"({"clips": [{"key": "c", "value": {"spritesheet": $4, "framesPerSecond": 10, "flipHorizontal": true}}]})");
    DeltaTime = 0.1f;
    EXPECT_TRUE(r.dirty);
    // Cleared by hand, because a new runtime starts dirty and the check after Update would
    // otherwise prove nothing.
    r.dirty = false;
    r.Update();
    EXPECT_EQ(r.currentClipName, "gone");
    EXPECT_EQ(r.currentClip.spritesheet.GetUUID(), 0u);
    EXPECT_TRUE(r.dirty);
    r.dirty = false;
    r.Update();  // the same name again changes nothing
    EXPECT_FALSE(r.dirty);

    // A clip found: its settings are copied, its loop count starts at 0.
    r.currentClip.loopCount = 7;
    // AdvanceClip switches the clip and steps it in the same call: 0.1 s at rate 10 is one step,
    // so the frame index is already 1 below.
    ASSERT_TRUE(r.AdvanceClip("c"));
    EXPECT_NE(r.currentClip.spritesheet.GetUUID(), 0u);
    EXPECT_TRUE(r.currentClip.flipHorizontal);
    EXPECT_EQ(r.currentClip.loopCount, 0);
    EXPECT_EQ(r.frameIndex, 1u);
    // Missing again: the sheet empties, the other settings stay.
    ASSERT_TRUE(r.AdvanceClip("other"));
    EXPECT_EQ(r.currentClip.spritesheet.GetUUID(), 0u);
    EXPECT_TRUE(r.currentClip.flipHorizontal);
    // Switching the clip does not rewind the position, and with no sheet there is nothing to step
    // through, so the index stays where "c" left it.
    EXPECT_EQ(r.frameIndex, 1u);
}

TEST_F(AnimatorRuntimeTest, RestartKeepsTheDisplayedFrameAndLoopCount) {
    AnimatorRuntime r = OneClip(R"({"spritesheet": $4, "framesPerSecond": 10, "loop": true})");
    EXPECT_EQ(Trace(r, 5, 0.1f), "1/1/0 2/2/0 3/3/0 0/0/1 1/1/1");
    // Set by hand so that the zero expected after the restart is a real change.
    r.frameAccumulator = 0.5f;
    r.RestartClip();
    EXPECT_EQ(r.frameIndex, 0u);
    EXPECT_EQ(r.frameAccumulator, 0.0f);
    EXPECT_EQ(r.nextInvokeIndex, 0u);
    EXPECT_EQ(r.displayedFrame, 1u);
    // Because a restart keeps the loop count, a transition that waits for a number of loops can
    // still be satisfied straight after it.
    EXPECT_EQ(r.currentClip.loopCount, 1);
    EXPECT_EQ(Trace(r, 1, 0.1f), "1/1/1");
}

// Three states: 1 "a" (start), 2 "b", 3 "a". The transitions are given per test.
std::string Diagram(const std::string& transitions, const std::string& extra = "") {
    return R"({"startPoint": 1, "conditions": [{"key": "go", "value": false}, {"key": "on", "value": true}],
        "groups": [{"key": -1, "value": [1, 2]}],
        "states": [{"key": 1, "value": {"groups": [-1], "data": {"clipName": "a"}}},
                   {"key": 2, "value": {"groups": [-1], "data": {"clipName": "b"}}},
                   {"key": 3, "value": {"data": {"clipName": "a"}}}],
        "transitions": [)" + transitions + "]" + extra + "}";
}
// Both clips move one frame per 0.1 s update, but "a" has four frames and "b" three, so "a"
// completes its first loop on the fourth update and "b" on the third.
const char* const TwoClips = R"({"clips": [{"key": "a", "value": {"spritesheet": $4, "framesPerSecond": 10, "loop": true}},
                                          {"key": "b", "value": {"spritesheet": $3, "framesPerSecond": 10, "loop": true}}]})";

// Which state the runtime is in after each update ("-" for none).
std::string States(AnimatorRuntime& r, int updates) {
    DeltaTime = 0.1f;
    std::string out;
    for (int i = 0; i < updates; ++i) {
        r.Update();
        // The state is read after the update, so a first entry of "2" means that the start state
        // was left during the very first update.
        out += (out.empty() ? "" : " ") + (r.currentState ? std::to_string(r.currentState->id) : std::string("-"));
    }
    return out;
}

TEST_F(AnimatorRuntimeTest, TransitionChoice) {
    struct Row {
        const char* name;
        std::string transitions;
        const char* states;
    };
    // Candidates are held in descending id order, so with equal priority the later one wins: 7
    // comes before 4, and the row ends in state 3, the target of 4. The loop row changes state in
    // the same update that completes the loop, which shows that the clip advances before the
    // transitions are tested. After a missing target the runtime stays without a state in the
    // updates that follow.
    const Row rows[] = {
        {"priority 3 beats 1", Edge(1, "[1]", 2, R"("priority": 3)") + "," + Edge(2, "[1]", 3, R"("priority": 1)"), "2"},
        {"equal priority: the lower id", Edge(7, "[1]", 2) + "," + Edge(4, "[1]", 3), "3"},
        {"priority 0 after an accepted 2 is skipped", Edge(9, "[1]", 2, R"("priority": 2)") + "," + Edge(5, "[1]", 3), "2"},
        {"conditions must match", Edge(1, "[1]", 2, R"("conditions": [{"key": "go", "value": true}])") + "," +
                                      Edge(2, "[1]", 3, R"("conditions": [{"key": "on", "value": true}])"),
         "3"},
        {"a condition on a missing parameter fails", Edge(1, "[1]", 2, R"("conditions": [{"key": "nope", "value": false}])"), "1 1"},
        {"a chain advances one state per update", Edge(1, "[1]", 2) + "," + Edge(2, "[2]", 3), "2 3 3"},
        {"a group source leaves every member", Edge(1, "[-1]", 3) + "," + Edge(2, "[3]", 2), "3 2 3"},
        {"waits for the first loop", Edge(1, "[1]", 2, R"("data": {"waitForLoopCount": 1})"), "1 1 1 2"},
        {"a missing target leaves no state", Edge(1, "[1]", 77), "- - -"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnimatorRuntime r = Make(Diagram(row.transitions), TwoClips);
        // The number of updates comes from the expected text: "2 3 3" has 5 characters, and (5 +
        // 1) / 2 = 3. This holds as long as each entry is one character wide, so a state id of 10
        // or more would break it.
        const int updates = static_cast<int>((std::string(row.states).size() + 1) / 2);
        EXPECT_EQ(States(r, updates), row.states);
    }
}

TEST_F(AnimatorRuntimeTest, ParametersStartAtDefaultsAndOnlyExistingOnesChange) {
    AnimatorRuntime r = Make(Diagram(Edge(1, "[1]", 2, R"("conditions": [{"key": "go", "value": true}])")), TwoClips);
    // Checked before any Update: the parameters are copied from the diagram's conditions when the
    // runtime is constructed.
    EXPECT_EQ(r.parameters, (ConditionMap{{"go", false}, {"on", true}}));
    r.SetParameter("new", true);
    EXPECT_EQ(r.parameters.count("new"), 0u);
    EXPECT_EQ(States(r, 2), "1 1");
    r.SetParameter("go", true);
    EXPECT_EQ(States(r, 1), "2");
    // Entering a state replaces the candidates. No transition leaves state 2, so the list is now
    // empty.
    ASSERT_EQ(r.candidates.size(), 0u);
}

// The candidates are the diagram's own transitions (never copies), found through the state's id
// or its groups however large the "from" sets.
TEST_F(AnimatorRuntimeTest, CandidatesAreTheDiagramsTransitionsInDescendingIdOrder) {
    // State 1 is not listed by its own id; it matches through group -1. The ids from 3 to 2999
    // just make the set large.
    std::string many = "[-1";
    for (int id = 3; id < 3000; ++id) many += "," + std::to_string(id);
    many += "]";
    AnimatorRuntime r = Make(Diagram(Edge(2, "[1]", 2) + "," + Edge(8, many, 3) + "," + Edge(5, "[2]", 3)), TwoClips);
    // No Update has run, so the list was built on entering the start state. Transition 5 leaves
    // from state 2 and is not in it.
    ASSERT_EQ(r.candidates.size(), 2u);
    // Addresses are compared, not contents. The runtime points into the diagram's map, so the
    // transitions must stay in place while it is in use.
    EXPECT_EQ(r.candidates[0], &r.diagram->transitions.at(8));
    EXPECT_EQ(r.candidates[1], &r.diagram->transitions.at(2));
}

TEST_F(AnimatorRuntimeTest, SelfTransitionRestartsWithoutChangingTheDisplayedFrame) {
    AnimatorRuntime r = Make(Diagram(Edge(1, "[1]", 1, R"("data": {"waitForLoopCount": 1})")), TwoClips);
    // Once the loop is complete the self-transition is taken in every update: each update steps to
    // frame 1 (shown) and restarts at frame 0; the loop count keeps its value.
    EXPECT_EQ(Trace(r, 6, 0.1f), "1/1/0 2/2/0 3/3/0 0/0/1 0/1/1 0/1/1");
}

TEST_F(AnimatorRuntimeTest, PreserveProgressCarriesThePosition) {
    for (const bool preserve : {false, true}) {
        AnimatorRuntime r = Make(Diagram(Edge(1, "[1]", 2, std::string(R"("data": {"preserveProgress": )") +
                                                               (preserve ? "true" : "false") + "}")),
                                 TwoClips);
        // 0.125 s at rate 10 is exactly 1.25 steps in binary, so the remainder 0.25 can be
        // compared without a tolerance.
        DeltaTime = 0.125f;
        r.Update();  // frame 1, 0.25 left; the transition to 2 is taken
        EXPECT_EQ(r.frameIndex, preserve ? 1u : 0u);
        EXPECT_EQ(r.frameAccumulator, preserve ? 0.25f : 0.0f);
        EXPECT_EQ(r.displayedFrame, 1u);  // until the next frame step
        r.Update();                       // clip "b" (3 frames) switched in
        EXPECT_EQ(r.currentClipName, "b");
        // With progress kept, 1.25 + 1.25 = 2.5 gives frame 2 of "b"; after a restart 0 + 1.25
        // gives frame 1.
        EXPECT_EQ(r.frameIndex, preserve ? 2u : 1u);
    }
}

TEST_F(AnimatorRuntimeTest, NoStartStateStaysStill) {
    // The diagram has a state but no "startPoint", and the runtime does not fall back to that
    // state.
    AnimatorRuntime r = Make(R"({"states": [{"key": 1, "value": {"data": {"clipName": "a"}}}]})", TwoClips);
    EXPECT_FALSE(r.currentState);
    EXPECT_EQ(Trace(r, 2, 0.1f), "0/0/0 0/0/0");
    // Without a state no clip is looked up, so the name stays empty although the set holds a clip
    // "a".
    EXPECT_EQ(r.currentClipName, "");
    EXPECT_TRUE(r.dirty);
}

TEST_F(AnimatorRuntimeTest, WithoutADiagramNothingRuns) {
    AnimatorRuntime r;
    // Update returns true even with no diagram, and it leaves the runtime dirty, as it was when
    // constructed.
    EXPECT_TRUE(r.Update());
    EXPECT_TRUE(r.dirty);
    EXPECT_EQ(r.owner, NoEntity);
    EXPECT_EQ(r.currentClipName, "");
}

} // namespace
