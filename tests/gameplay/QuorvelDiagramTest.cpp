/*
 * Checks how a diagram of states and transitions is read from JSON, written back, copied and
 * edited. Most tests build a diagram from one shared JSON sample and look at its states by key,
 * casting each state's object to the concrete type that the sample's type text should give. Whole
 * diagrams are compared through their styled JSON text, both in memory and after a save and load
 * in a temporary directory. The last test runs a table of malformed or extreme inputs through the
 * same reading helper.
 */
#include <gtest/gtest.h>

#include "gameplay/QuorvelDiagram.h"
#include "support/AnimationAssets.h"
#include "support/HostileJson.h"
#include "support/TempDir.h"

namespace {

QuorvelDiagram ReadQuorvelDiagram(const std::string& json) { return QuorvelDiagram(AnimationAssets::Parse(json)); }
// Tests compare diagrams by this text, so a difference in something ToJson leaves out would go
// unnoticed.
std::string Written(const QuorvelDiagram& d) { return d.ToJson().toStyledString(); }

// Inserts data as raw JSON, so callers pass text such as {} or null, while type is put between
// quotes without escaping. The three closing braces end the outer data, the value and the state.
std::string StateOf(int id, const std::string& type, const std::string& data) {
    return R"({"key": )" + std::to_string(id) + R"(, "value": {"data": {"type": ")" + type + R"(", "data": )" + data + "}}}";
}

// Keys 1 to 7 each use a different recognised type, key 8 has an unrecognised one and key 9 has no
// data at all. Some fields are left out or null on purpose to exercise defaults. Other tests rely
// on the layout: array index is key minus one, the highest key is 9, and the transitions run 1 to
// 2 and 2 to 3.
const char* const AllKinds = R"({"startPoint": 1, "states": [
    {"key": 1, "value": {"data": {"type": "Invoke C#", "data": {"invoker": {"function": {"className": "C", "functionName": "f"},
        "single": true, "selector": {"instructions": [{"filter": "x", "source": 1}]}}}}}},
    {"key": 2, "value": {"data": {"type": "Wait For Duration", "data": {"duration": 0.5}}}},
    {"key": 3, "value": {"data": {"type": "Set Animator Value", "data": {"selector": {"instructions": null}, "single": false,
        "condition": "run", "value": true}}}},
    {"key": 4, "value": {"data": {"type": "Set Camera Position", "data": {"duration": 2, "useStartValues": true,
        "start": {"position": {"x": 1, "y": 2, "z": 3}, "orthoSize": 4}, "end": {"position": {"x": 5}, "orthoSize": 6},
        "curve": {"type": 3}}}}},
    {"key": 5, "value": {"data": {"type": "Set Panel Write", "data": {"panel": 2}}}},
    {"key": 6, "value": {"data": {"type": "Load Map", "data": {"mapName": "maps/a.pfb"}}}},
    {"key": 7, "value": {"data": {"type": "Set Panel Target", "data": {"duration": 1, "start": {"x": 0.1, "w": 0.9},
        "end": {"x": 0.5, "y": 1, "z": 0, "w": 1}, "panel": 1, "curve": {"type": 2}}}}},
    {"key": 8, "value": {"data": {"type": "Teleport", "data": {}}}},
    {"key": 9, "value": {}}],
    "transitions": [{"key": 0, "value": {"from": [1], "to": 2, "data": {"dontWaitForStateEnd": true}}},
                    {"key": 1, "value": {"from": [2], "to": 3}}]})";

TEST(QuorvelDiagramTest, EveryKindReadsItsFields) {
    const QuorvelDiagram d = ReadQuorvelDiagram(AllKinds);
    using namespace QuorvelStates;
    // The pointer cast gives null for a wrong type, and ASSERT_TRUE then ends the test before the
    // pointer is used. The same pattern repeats for each kind below.
    const auto* invoke = dynamic_cast<const CSInvoke*>(d.states.at(1).object.get());
    ASSERT_TRUE(invoke);
    EXPECT_EQ(invoke->invoker.className, "C");
    EXPECT_TRUE(invoke->invoker.single);
    // The JSON nests the instructions under the selector, but they are read straight into the
    // invoker.
    ASSERT_EQ(invoke->invoker.instructions.size(), 1u);
    const auto* wait = dynamic_cast<const WaitForDuration*>(d.states.at(2).object.get());
    ASSERT_TRUE(wait);
    EXPECT_FLOAT_EQ(wait->duration, 0.5f);
    // The sample has no elapsed value; a freshly read wait starts at zero.
    EXPECT_EQ(wait->elapsed, 0.0f);
    const auto* animator = dynamic_cast<const SetAnimatorValue*>(d.states.at(3).object.get());
    ASSERT_TRUE(animator);
    EXPECT_FALSE(animator->single);
    // A null instruction list reads as an empty one.
    EXPECT_TRUE(animator->instructions.empty());
    EXPECT_EQ(animator->condition, "run");
    EXPECT_TRUE(animator->value);
    const auto* camera = dynamic_cast<const SetCameraPosition*>(d.states.at(4).object.get());
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->useStartValues);
    EXPECT_EQ(camera->start.position, (Vector3{1, 2, 3}));
    EXPECT_EQ(camera->start.orthoSize, 4.0f);
    // The sample gives only x for this position, so y and z fall back to 0.
    EXPECT_EQ(camera->end.position, (Vector3{5, 0, 0}));
    EXPECT_EQ(camera->curveType, 3);
    const auto* write = dynamic_cast<const SetPanelWrite*>(d.states.at(5).object.get());
    ASSERT_TRUE(write);
    EXPECT_EQ(write->panel, 2);
    const auto* map = dynamic_cast<const LoadMap*>(d.states.at(6).object.get());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->mapName, "maps/a.pfb");
    const auto* target = dynamic_cast<const SetPanelTarget*>(d.states.at(7).object.get());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->start, (Vector4{0.1f, 0, 0, 0.9f}));
    EXPECT_EQ(target->panel, 1);
    EXPECT_EQ(target->curveType, 2);
    // An unrecognised type or missing data still leaves an entry under its key, only with a null
    // object.
    EXPECT_EQ(d.states.at(8).object, nullptr);
    EXPECT_EQ(d.states.at(9).object, nullptr);
    EXPECT_TRUE(d.transitions.at(0).dontWaitForStateEnd);
    EXPECT_FALSE(d.transitions.at(1).dontWaitForStateEnd);
}

TEST(QuorvelDiagramTest, TypeTextsMatchByteForByte) {
    // Each text differs from the accepted one in just one respect, such as letter case, an outer
    // space, a doubled space or missing spaces, so trimming or case folding in the lookup would
    // fail here.
    for (const char* type : {"wait for duration", "Wait For Duration ", " Wait For Duration", "Wait  For Duration", "WaitForDuration", ""}) {
        const QuorvelDiagram d = ReadQuorvelDiagram(R"({"states": [)" + StateOf(1, type, "{}") + "]}");
        EXPECT_EQ(d.states.at(1).object, nullptr) << '"' << type << '"';
    }
    // The exact text creates an object even when its inner data is null.
    EXPECT_NE(ReadQuorvelDiagram(R"({"states": [)" + StateOf(1, "Wait For Duration", "null") + "]}").states.at(1).object, nullptr);
}

TEST(QuorvelDiagramTest, RoundTripThroughJsonAndFile) {
    const QuorvelDiagram d = ReadQuorvelDiagram(AllKinds);
    // Reading the written text and writing it again must give identical text.
    EXPECT_EQ(Written(ReadQuorvelDiagram(Written(d))), Written(d));
    const Json::Value json = d.ToJson();
    // Index 7 holds key 8, so this also relies on states being written in key order. Since json is
    // const, looking up a missing member yields null instead of inserting one.
    EXPECT_TRUE(json["states"][7]["value"]["data"].isNull());  // "Teleport" has no object
    EXPECT_TRUE(json["states"][8]["value"]["data"].isNull());
    // An empty list is written as null; an empty JSON array would fail isNull.
    EXPECT_TRUE(json["states"][2]["value"]["data"]["data"]["selector"]["instructions"].isNull());
    EXPECT_FALSE(json["states"][2]["value"]["data"]["data"]["single"].asBool());
    EXPECT_EQ(json["states"][0]["value"]["data"]["type"].asString(), "Invoke C#");

    TempDir dir;
    QuorvelDiagramIOHandler io;
    // Starts as a non-null value so that the isNull check below proves Save reset it.
    Json::Value meta(3);
    io.Save(dir.Path() / "s.mdg", "s.mdg", d, meta);
    EXPECT_TRUE(meta.isNull());
    EXPECT_EQ(Written(io.Load(dir.Path() / "s.mdg", "s.mdg", Json::Value())), Written(d));
}

TEST(QuorvelDiagramTest, CopiesCloneTheStateObjects) {
    const QuorvelDiagram d = ReadQuorvelDiagram(AllKinds);
    // State 2 is the wait, whose elapsed field can reveal sharing: Update runs on the copy alone,
    // and the original must still read 0 afterwards. The differing addresses show that copying a
    // state makes a new object.
    QuorvelState copy = d.states.at(2);
    ASSERT_NE(copy.object, nullptr);
    EXPECT_NE(copy.object.get(), d.states.at(2).object.get());
    copy.object->Update(NoEntity);
    EXPECT_EQ(dynamic_cast<const QuorvelStates::WaitForDuration&>(*d.states.at(2).object).elapsed, 0.0f);
}

TEST(QuorvelDiagramTest, RepeatedStateKeysKeepTheFirst) {
    // Both entries use key 1, so the order in the array decides and the later one is dropped.
    const QuorvelDiagram d =
        ReadQuorvelDiagram(R"({"states": [)" + StateOf(1, "Load Map", R"({"mapName": "first"})") + "," + StateOf(1, "Load Map", R"({"mapName": "second"})") + "]}");
    EXPECT_EQ(dynamic_cast<const QuorvelStates::LoadMap&>(*d.states.at(1).object).mapName, "first");
}

TEST(QuorvelDiagramTest, EditingTheSequenceInstance) {
    QuorvelDiagram d = ReadQuorvelDiagram(AllKinds);
    // The new id is one past the highest key in use: 9 in the sample, so 10 here.
    const Nerith::StateId added = d.AddState({});
    EXPECT_EQ(added, 10);
    EXPECT_EQ(d.states.at(added).object, nullptr);
    const std::uint64_t t = d.AddTransition({});
    EXPECT_FALSE(d.transitions.at(t).dontWaitForStateEnd);
    // Removing a state treats the two ends of a transition differently. Transition 0 runs from 1
    // to 2 and goes away with its target, while transition 1 runs from 2 to 3 and stays, losing
    // only its source.
    d.RemoveState(2);
    EXPECT_EQ(d.transitions.count(0), 0u);  // led to state 2
    EXPECT_TRUE(d.transitions.at(1).from.empty());
}

TEST(QuorvelDiagramTest, HostileFiles) {
    // The rows put a wrong JSON kind at different depths: the type text, the outer data, the inner
    // data and single fields. The panel value 4294967296 is 2 to the power 32, one more than an
    // unsigned 32-bit integer can hold, whereas -1, 9 and 1e30 fit their types and are merely odd.
    const std::vector<HostileRow> rows = {
        {"empty", "", nullptr},
        {"type a number", R"({"states": [{"key": 1, "value": {"data": {"type": 5}}}]})", nullptr},
        {"type an object", R"({"states": [{"key": 1, "value": {"data": {"type": {}}}}]})", "states"},
        {"data a string", R"({"states": [{"key": 1, "value": {"data": "x"}}]})", "states"},
        {"inner data an array", "{\"states\": [" + StateOf(1, "Wait For Duration", "[1]") + "]}", "states"},
        {"duration a string", "{\"states\": [" + StateOf(1, "Wait For Duration", R"({"duration": "long"})") + "]}", "states"},
        {"invoker not an object", "{\"states\": [" + StateOf(1, "Invoke C#", R"({"invoker": 3})") + "]}", "invoker"},
        {"selector steps an object", "{\"states\": [" + StateOf(1, "Set Animator Value", R"({"selector": {"instructions": {}}})") + "]}",
         "instructions"},
        {"panel beyond 32 bits", "{\"states\": [" + StateOf(1, "Set Panel Write", R"({"panel": 4294967296})") + "]}", "states"},
        {"odd panels and durations", "{\"states\": [" + StateOf(1, "Set Panel Write", R"({"panel": -1})") + "," +
                                         StateOf(2, "Set Panel Target", R"({"panel": 9, "duration": -1})") + "," +
                                         StateOf(3, "Wait For Duration", R"({"duration": 1e30})") + "]}",
         nullptr},
        {"transition data a number", R"({"transitions": [{"key": 0, "value": {"data": 1}}]})", "transitions"},
    };
    // The callback repeats the round trip on the diagram it receives, so unusual values must also
    // be written and read back to the same text.
    CheckHostileRows(rows, ReadQuorvelDiagram, [](const QuorvelDiagram& d) { EXPECT_EQ(Written(ReadQuorvelDiagram(Written(d))), Written(d)); });
}

} // namespace
