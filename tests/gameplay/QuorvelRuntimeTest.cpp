// Sequence ticks traced frame by frame without the ECS: waits, the end-of-state test, transition
// choice, and the states that move the camera, the panels and the map request.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "gameplay/QuorvelRuntime.h"
#include "render/Camera.h"
#include "render/Panels.h"
#include "scene/Maps.h"
#include "support/AnimationAssets.h"
#include "support/DiagramText.h"

namespace {

// Fixture for ticking a runtime by hand. The camera, panels, clock and map request are globals
// that the states under test write to, so each test starts from known values and puts them back
// afterwards.
class QuorvelRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cameras.game = std::make_shared<Camera>();
        Cameras.game->position = {1, 2, 3};
        Cameras.game->zoom = 10;
        ScreenPanels.rects.ResetToFullScreen();
        ScreenPanels.current = 0;
        // A quarter of a second is exact in binary, so elapsed times add up without rounding and
        // the traces can be compared as text. Four ticks make one second.
        DeltaTime = 0.25f;
    }
    void TearDown() override {
        Cameras.game.reset();
        ScreenPanels.rects = PanelRectTable{};
        ScreenPanels.current = 0;
        ResetMaps();
        ResetClock();
    }

    // The runtime is given the address of the fixture's diagram_, not a diagram of its own. A
    // second Make overwrites that diagram, so finish ticking one runtime before making the next,
    // and do not let a runtime outlive the fixture.
    QuorvelRuntime Make(const std::string& json) {
        diagram_ = QuorvelDiagram(AnimationAssets::Parse(json));
        return QuorvelRuntime(&diagram_);
    }

    // The current state after each tick ("-" for none), with "*" when it has finished.
    static std::string Trace(QuorvelRuntime& r, int ticks) {
        std::string out;
        for (int i = 0; i < ticks; ++i) {
            r.Tick();
            // The star is withheld while enterPending is set, because a state just switched to has
            // not run yet. A wait of 0 reached by a transition therefore reads "2 2*": switched to
            // in one tick, entered and finished in the next.
            out += (out.empty() ? "" : " ") + (r.currentState ? std::to_string(r.currentState->id) : std::string("-")) +
                   (r.currentState && r.finished && !r.enterPending ? "*" : "");
        }
        return out;
    }

    QuorvelDiagram diagram_;
};

// Builds one key/value entry of the "states" array. The data and groups arguments are pasted in as
// raw JSON, so they must already be valid: an object for data, "null" or an array such as "[-1]"
// for groups. The three closing braces end the inner data, the value and the entry.
std::string State(int id, const std::string& type, const std::string& data, const std::string& groups = "null") {
    return R"({"key": )" + std::to_string(id) + R"(, "value": {"groups": )" + groups + R"(, "data": {"type": ")" + type +
           R"(", "data": )" + data + "}}}";
}
// std::to_string writes six decimals, so 0.25 becomes 0.250000 and the quarter-second values used
// here survive the trip through text unchanged.
std::string Wait(int id, float seconds, const std::string& groups = "null") {
    return State(id, "Wait For Duration", R"({"duration": )" + std::to_string(seconds) + "}", groups);
}
// State 1 is the start and "go" is the one declared parameter, false by default. Rows that need
// another start, or none, write their JSON out in full.
std::string StatesDiagram(const std::string& states, const std::string& transitions) {
    return R"({"startPoint": 1, "conditions": [{"key": "go", "value": false}], "states": [)" + states +
           R"(], "transitions": [)" + transitions + "]}";
}

TEST_F(QuorvelRuntimeTest, Traces) {
    struct Row {
        const char* name;
        std::string json;
        const char* trace;  // at 0.25 s per tick
    };
    // In the first row the wait reaches 0.25, 0.5 and 0.75 s in three ticks that show 1. The
    // fourth reaches 1 s and switches at once, so it shows 2 without a star, and the fifth enters
    // state 2 and ends its 0.25 s wait, giving "2*". In the group row states 1 and 2 both belong
    // to group -1, so either one leads to 3, and 3 leads back to 2: "3 2 3".
    const Row rows[] = {
        {"a wait of 1 s switches in the tick it ends; the next state enters a tick later",
         StatesDiagram(Wait(1, 1) + "," + Wait(2, 0.25f), Edge(0, "[1]", 2)), "1 1 1 2 2*"},
        {"dontWaitForStateEnd leaves in the first tick", StatesDiagram(Wait(1, 1) + "," + Wait(2, 0), Edge(0, "[1]", 2, R"("data": {"dontWaitForStateEnd": true})")),
         "2 2*"},
        {"a wait of 0 finishes in its first tick", StatesDiagram(Wait(1, 0), ""), "1* 1*"},
        {"a negative wait finishes in its first tick", StatesDiagram(Wait(1, -3), ""), "1*"},
        {"priority 3 beats 1", StatesDiagram(Wait(1, 0) + "," + Wait(2, 0) + "," + Wait(3, 0),
                                       Edge(1, "[1]", 2, R"("priority": 1)") + "," + Edge(2, "[1]", 3, R"("priority": 3)")),
         "3"},
        {"equal priorities: the lower id", StatesDiagram(Wait(1, 0) + "," + Wait(2, 0) + "," + Wait(3, 0), Edge(5, "[1]", 3) + "," + Edge(2, "[1]", 2)),
         "2"},
        {"priority 0 after an accepted 2 is skipped",
         StatesDiagram(Wait(1, 0) + "," + Wait(2, 0) + "," + Wait(3, 0), Edge(9, "[1]", 2, R"("priority": 2)") + "," + Edge(4, "[1]", 3)), "2"},
        {"a group source", StatesDiagram(Wait(1, 0, "[-1]") + "," + Wait(2, 0, "[-1]") + "," + Wait(3, 0), Edge(0, "[-1]", 3) + "," + Edge(1, "[3]", 2)),
         "3 2 3"},
        {"conditions on parameters", StatesDiagram(Wait(1, 0) + "," + Wait(2, 0),
                                             Edge(0, "[1]", 2, R"("conditions": [{"key": "go", "value": true}])")),
         "1* 1*"},
        {"a missing parameter never matches", StatesDiagram(Wait(1, 0) + "," + Wait(2, 0),
                                                      Edge(0, "[1]", 2, R"("conditions": [{"key": "other", "value": false}])")),
         "1* 1*"},
        {"states without objects finish at once", StatesDiagram(R"({"key": 1, "value": {}}, {"key": 2, "value": {}})", Edge(0, "[1]", 2)),
         "2 2"},
        {"instant states advance one per tick", StatesDiagram(State(1, "Set Panel Write", R"({"panel": 1})") + "," +
                                                            State(2, "Set Panel Write", R"({"panel": 2})") + "," + Wait(3, 5),
                                                        Edge(0, "[1]", 2) + "," + Edge(1, "[2]", 3)),
         "2 3 3"},
        {"a transition into a missing state stops the sequence", StatesDiagram(Wait(1, 0), Edge(0, "[1]", 42)), "- -"},
        {"no start state", R"({"states": [)" + Wait(1, 0) + "]}", "- -"},
        {"a start point naming no state", R"({"startPoint": 5, "states": [)" + Wait(1, 0) + "]}", "- -"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuorvelRuntime r = Make(row.json);
        // The expected text sets the number of ticks: one more than its spaces, so "1 1 1 2 2*"
        // has four spaces and runs five ticks.
        const int ticks = static_cast<int>(std::count(row.trace, row.trace + std::strlen(row.trace), ' ')) + 1;
        EXPECT_EQ(Trace(r, ticks), row.trace);
    }
}

TEST_F(QuorvelRuntimeTest, AParameterSetBeforeTheTickIsSeenByIt) {
    QuorvelRuntime r = Make(StatesDiagram(Wait(1, 0) + "," + Wait(2, 0), Edge(0, "[1]", 2, R"("conditions": [{"key": "go", "value": true}])")));
    // State 1 ends in the first tick but stays current, because its only transition needs "go" to
    // be true. The transition is tested again on later ticks, which lets the change below take
    // effect.
    EXPECT_EQ(Trace(r, 2), "1* 1*");
    r.SetParameter("missing", true);
    // Setting a name the diagram does not declare must not add it to the map.
    EXPECT_EQ(r.parameters.count("missing"), 0u);
    r.SetParameter("go", true);
    EXPECT_EQ(Trace(r, 1), "2");
}

TEST_F(QuorvelRuntimeTest, AFinishedStateIsNotUpdatedAgain) {
    QuorvelRuntime r = Make(StatesDiagram(Wait(1, 0.5f), ""));
    // The wait passes 0.25 s and then 0.5 s, where it finishes. Two more ticks would bring elapsed
    // to 1.0 if the state were still updated, so the 0.5 below shows that it is not.
    EXPECT_EQ(Trace(r, 4), "1 1* 1* 1*");
    EXPECT_EQ(dynamic_cast<const QuorvelStates::WaitForDuration&>(*r.currentState->object).elapsed, 0.5f);
    // The diagram's own object is a template that never runs.
    EXPECT_EQ(dynamic_cast<const QuorvelStates::WaitForDuration&>(*diagram_.states.at(1).object).elapsed, 0.0f);
}

TEST_F(QuorvelRuntimeTest, TimeScaleZeroHoldsAWait) {
    QuorvelRuntime r = Make(StatesDiagram(Wait(1, 0.5f), ""));
    // Replaces the 0.25 from SetUp after the runtime is made. With no time passing, elapsed stays
    // at 0 and the 0.5 s wait cannot end.
    DeltaTime = 0.0f;
    EXPECT_EQ(Trace(r, 3), "1 1 1");
}

TEST_F(QuorvelRuntimeTest, CameraMoves) {
    struct Row {
        const char* name;
        const char* data;
        const char* trace;  // camera x and zoom after each tick
    };
    // The first tick shows the start values and later ones move by a quarter of the distance. From
    // x 1 to 9 in one second that is 1, 3, 5, 7, 9, with zoom falling 10, 8, 6, 4, 2 beside it.
    // The end is thus reached in the fifth tick, and the sixth shows that it holds.
    const Row rows[] = {
        {"from the camera's own place", R"({"duration": 1, "end": {"position": {"x": 9, "y": 2, "z": 3}, "orthoSize": 2}})",
         "1,10 3,8 5,6 7,4 9,2 9,2"},
        {"from the stored start", R"({"duration": 1, "useStartValues": true, "start": {"position": {"x": 5}, "orthoSize": 6},
             "end": {"position": {"x": 9}, "orthoSize": 2}})",
         "5,6 6,5 7,4 8,3 9,2 9,2"},
        {"a duration of 0 jumps to the end", R"({"duration": 0, "end": {"position": {"x": -4}, "orthoSize": 20}})", "-4,20 -4,20"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row leaves the camera at its own end values, so the place and zoom are set again to
        // keep rows independent of their order.
        Cameras.game->position = {1, 2, 3};
        Cameras.game->zoom = 10;
        QuorvelRuntime r = Make(StatesDiagram(State(1, "Set Camera Position", row.data), ""));
        std::string trace;
        const int ticks = static_cast<int>(std::count(row.trace, row.trace + std::strlen(row.trace), ' ')) + 1;
        for (int i = 0; i < ticks; ++i) {
            r.Tick();
            char text[64];
            // %g drops trailing zeros, so 5.0 prints as 5 and matches the short numbers in the
            // rows.
            std::snprintf(text, sizeof text, "%s%g,%g", trace.empty() ? "" : " ", Cameras.game->position.x, Cameras.game->zoom);
            trace += text;
        }
        EXPECT_EQ(trace, row.trace);
    }
}

TEST_F(QuorvelRuntimeTest, ACameraMoveCutShortStaysWhereItsFirstUpdateLeftIt) {
    QuorvelRuntime r = Make(StatesDiagram(State(1, "Set Camera Position", R"({"duration": 1, "useStartValues": true,
        "start": {"position": {"x": 5}, "orthoSize": 6}, "end": {"position": {"x": 9}, "orthoSize": 2}})") + "," + Wait(2, 9),
                                    Edge(0, "[1]", 2, R"("data": {"dontWaitForStateEnd": true})")));
    // This tick enters the move, writes its start values and then leaves at once through
    // dontWaitForStateEnd. The next tick runs only the wait, so the camera keeps x 5 and zoom 6.
    // The stored start gives no y or z, and they read as 0 rather than keeping the camera's 2 and
    // 3.
    r.Tick();
    r.Tick();
    EXPECT_EQ(Cameras.game->position, (Vector3{5, 0, 0}));
    EXPECT_EQ(Cameras.game->zoom, 6.0f);
}

TEST_F(QuorvelRuntimeTest, PanelTargetsAndWrites) {
    QuorvelRuntime r = Make(StatesDiagram(State(1, "Set Panel Write", R"({"panel": 2})") + "," +
                                        State(2, "Set Panel Target", R"({"duration": 0.5, "panel": 1,
                                              "start": {"x": 0, "y": 1, "z": 0, "w": 1}, "end": {"x": 0.5, "y": 1, "z": 0.25, "w": 0.75}})"),
                                    Edge(0, "[1]", 2)));
    // The panel write finishes in the tick it enters, so the current panel is already 2 here,
    // while the target state waits for the next tick to begin.
    r.Tick();
    EXPECT_EQ(ScreenPanels.current, 2);
    std::string trace;
    for (int i = 0; i < 4; ++i) {
        r.Tick();
        char text[96];
        // Prints the rect in the order of the JSON's x, y, z, w: minimum x, maximum x, minimum y,
        // maximum y. With 0.5 s at 0.25 s a tick, the three steps are the start, the halfway point
        // and the end: x goes 0, 0.25, 0.5 and w goes 1, 0.875, 0.75. The fourth tick must change
        // nothing.
        std::snprintf(text, sizeof text, "[%g %g %g %g]", ScreenPanels.rects.min[1].x, ScreenPanels.rects.max[1].x, ScreenPanels.rects.min[1].y,
                      ScreenPanels.rects.max[1].y);
        trace += text;
    }
    EXPECT_EQ(trace, "[0 1 0 1][0.25 1 0.125 0.875][0.5 1 0.25 0.75][0.5 1 0.25 0.75]");
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(ScreenPanels.rects.min[0], (Vector2{0, 0}));  // other panels untouched
}

TEST_F(QuorvelRuntimeTest, PanelsOutsideTheTableAreIgnored) {
    QuorvelRuntime r = Make(StatesDiagram(State(1, "Set Panel Write", R"({"panel": 3})") + "," +
                                        State(2, "Set Panel Target", R"({"duration": 0, "panel": -1, "end": {"x": 7}})"),
                                    Edge(0, "[1]", 2)));
    // A copy to compare against. The target's duration is 0 and its end x is 7, so a write to a
    // wrong rect would show after a single update.
    const PanelRectTable before = ScreenPanels.rects;
    // Both states still finish although their panel index is refused, so a bad index does not hold
    // up the sequence.
    EXPECT_EQ(Trace(r, 2), "2 2*");
    EXPECT_EQ(ScreenPanels.current, 0);
    for (int p = 0; p < PanelCount; ++p) {
        EXPECT_EQ(ScreenPanels.rects.min[p], before.min[p]);
        EXPECT_EQ(ScreenPanels.rects.max[p], before.max[p]);
    }
}

TEST_F(QuorvelRuntimeTest, MapRequests) {
    QuorvelRuntime named = Make(StatesDiagram(State(1, "Load Map", R"({"mapName": "maps/b.pfb"})"), ""));
    named.Tick();
    EXPECT_EQ(MapChangeRequest, "maps/b.pfb");
    // The menu map's prefab is not loaded here: the menu request, as from the C# call, replaces the
    // pending one and reads as the menu map's name, which is empty.
    RequestMap("keep");
    // This Make replaces the diagram that the first runtime was built on, which is why that one is
    // ticked and checked before this point.
    QuorvelRuntime menu = Make(StatesDiagram(State(1, "Load Map", R"({"mapName": ""})"), ""));
    menu.Tick();
    EXPECT_EQ(MapChangeRequest, "");
    EXPECT_TRUE(menu.finished);
}

} // namespace
