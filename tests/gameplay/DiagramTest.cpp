/*
 * Exercises AnimationDiagram as an editable graph of states, groups and transitions, and as a JSON
 * document. The editing tests start mostly from Sample and check that a change reaches each place
 * that mentions the edited id or condition: names, memberships, transition sources and targets.
 * The JSON tests go through ReadDiagram and Written, comparing written texts to show that reading
 * loses nothing that is written. The last tests feed in malformed or inconsistent files, which
 * must give an error naming a key or a diagram that can still be written and edited.
 */
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "gameplay/AnimationDiagram.h"
#include "support/AnimationAssets.h"
#include "support/HostileJson.h"
#include "support/TempDir.h"

namespace {

using Nerith::IdSet;
using Nerith::StateId;

AnimationDiagram ReadDiagram(const std::string& json) { return AnimationDiagram(AnimationAssets::Parse(json)); }

std::string Written(const AnimationDiagram& diagram) { return diagram.ToJson().toStyledString(); }

TEST(DiagramTest, IdsOfNewStatesGroupsAndTransitions) {
    struct Row {
        std::vector<StateId> states;
        std::vector<StateId> groups;
        std::vector<std::uint64_t> transitions;
        StateId nextState;
        StateId nextGroup;
        std::uint64_t nextTransition;
    };
    // A new id is the free one nearest the start of its range: states count up from 1, groups down
    // from -1, transitions up from 0. In the second row the gaps at 3, -2 and 2 are filled, and in
    // the third the first ids are free, so 1, -1 and 0 are used.
    const Row rows[] = {
        {{}, {}, {}, 1, -1, 0},
        {{1, 2, 4}, {-1, -3}, {0, 1, 3}, 3, -2, 2},
        {{2, 3}, {-2}, {1}, 1, -1, 0},
        {{1}, {-1, -2}, {0}, 2, -3, 1},
    };
    for (const Row& row : rows) {
        AnimationDiagram d;
        for (StateId id : row.states) d.states[id].id = id;
        for (StateId id : row.groups) d.groups[id];
        for (std::uint64_t id : row.transitions) d.transitions[id].id = id;
        const StateId state = d.AddState({1.0f, 2.0f});
        EXPECT_EQ(state, row.nextState);
        EXPECT_EQ(d.AddGroup(), row.nextGroup);
        // Counted after the state and the group have added their names, so that only AddTransition
        // could change it.
        const std::size_t names = d.names.size();
        EXPECT_EQ(d.AddTransition({3.0f, 4.0f}), row.nextTransition);
        EXPECT_EQ(d.names.size(), names);  // transitions get no name
        EXPECT_EQ(d.GetStateName(state), "New State");
        EXPECT_EQ(d.GetGroupName(row.nextGroup), "New Group");
        EXPECT_EQ(d.states[state].position, (Vector2{1.0f, 2.0f}));
        EXPECT_TRUE(d.states[state].groups.empty());
        const AnimationTransition& t = d.transitions[row.nextTransition];
        EXPECT_EQ(t.to, 0);
        EXPECT_EQ(t.position, (Vector2{3.0f, 4.0f}));
        EXPECT_EQ(t.priority, 0u);
        EXPECT_EQ(t.waitForLoopCount, 0);
        EXPECT_FALSE(t.preserveProgress);
    }
}

TEST(DiagramTest, AddStateReplacesAStaleNameUnderItsId) {
    AnimationDiagram d;
    // The name has no state behind it. Free ids are judged by the states, so 1 is still handed out
    // and the old name has to be overwritten.
    d.names[1] = "Old";
    EXPECT_EQ(d.AddState({}), 1);
    EXPECT_EQ(d.GetStateName(1), "New State");
}

// States 1 (start), 2, 3; group -1 holding 1 and 2; transitions 0: 1->2, 1: {1,2}->3, 2: {-1}->1, 3: 3->1.
AnimationDiagram Sample() {
    // The fixed ids used here and in the tests hold because the diagram starts empty: the three
    // states get 1 to 3, the group -1, and the transitions 0 to 3 in the order of edges.
    AnimationDiagram d;
    for (int i = 0; i < 3; ++i) d.AddState({});
    d.AddGroup();
    d.AddStateToGroup(1, -1);
    d.AddStateToGroup(2, -1);
    d.SetStartPoint(1);
    const std::pair<IdSet, StateId> edges[] = {{{1}, 2}, {{1, 2}, 3}, {{-1}, 1}, {{3}, 1}};
    for (const auto& [from, to] : edges) {
        const std::uint64_t id = d.AddTransition({});
        d.transitions[id].from = from;
        d.transitions[id].to = to;
    }
    return d;
}

TEST(DiagramTest, RemovingTheStartStateDropsTransitionsIntoIt) {
    AnimationDiagram d = Sample();
    // State 1 is the start, a member of group -1, a source of transitions 0 and 1 and the target
    // of 2 and 3, so one call covers each kind of reference.
    d.RemoveState(1);
    EXPECT_EQ(d.startPoint, 0);
    EXPECT_EQ(d.states.count(1), 0u);
    EXPECT_EQ(d.names.count(1), 0u);
    EXPECT_EQ(d.groups[-1], (IdSet{2}));
    // Losing a target drops a transition, while losing a source only shrinks its set. The size is
    // asserted before indexing because operator[] would add a default transition, whose empty
    // sources would look like the expected result for 0.
    ASSERT_EQ(d.transitions.size(), 2u);  // 2 and 3 led to state 1
    EXPECT_TRUE(d.transitions[0].from.empty());
    EXPECT_EQ(d.transitions[1].from, (IdSet{2}));
    d.RemoveState(42);  // absent: nothing
    EXPECT_EQ(d.states.size(), 2u);
}

TEST(DiagramTest, RemovingAGroupKeepsTransitionsLeftWithoutSources) {
    AnimationDiagram d = Sample();
    // Transition 2 has the group as its only source, so it is the one left with an empty set. It
    // still leads to state 1 and must stay.
    d.RemoveGroup(-1);
    EXPECT_TRUE(d.groups.empty());
    EXPECT_TRUE(d.states[1].groups.empty());
    EXPECT_TRUE(d.states[2].groups.empty());
    EXPECT_EQ(d.names.count(-1), 0u);
    ASSERT_EQ(d.transitions.count(2), 1u);
    EXPECT_TRUE(d.transitions[2].from.empty());
    d.RemoveGroup(-7);
    EXPECT_EQ(d.transitions.size(), 4u);
}

TEST(DiagramTest, GroupMembershipStaysSymmetric) {
    AnimationDiagram d = Sample();
    d.RemoveStateFromGroup(2, -1);
    EXPECT_EQ(d.groups[-1], (IdSet{1}));
    EXPECT_TRUE(d.states[2].groups.empty());
    // Both ends must exist before either side is changed. Otherwise a state would list a group
    // that does not list it, or the reverse.
    d.AddStateToGroup(3, -5);  // no such group
    d.AddStateToGroup(9, -1);  // no such state
    EXPECT_TRUE(d.states[3].groups.empty());
    EXPECT_EQ(d.groups[-1], (IdSet{1}));
    // Uses count, since operator[] would insert the very entry whose absence is being checked.
    EXPECT_EQ(d.groups.count(-5), 0u);
    EXPECT_EQ(d.states.count(9), 0u);
}

TEST(DiagramTest, ConditionsAddRemoveAndRename) {
    AnimationDiagram d = Sample();
    d.AddCondition("a", true);
    d.AddCondition("b", false);
    d.AddCondition("a", false);  // existing keeps its default
    EXPECT_EQ(d.GetConditions(), (ConditionMap{{"a", true}, {"b", false}}));
    d.transitions[0].conditions = {{"a", false}};
    d.transitions[1].conditions = {{"a", true}, {"b", true}};

    // Renaming onto an existing name would merge two conditions, so nothing may change, neither
    // the defaults nor the entries in transitions.
    d.RenameCondition("a", "b");  // "b" exists: nothing
    EXPECT_EQ(d.transitions[0].conditions, (ConditionMap{{"a", false}}));
    d.RenameCondition("x", "y");  // no "x": nothing
    EXPECT_EQ(d.conditions.count("y"), 0u);

    // The value moves with the name in each place separately: the default stays true, transition 0
    // keeps false and transition 1 keeps true.
    d.RenameCondition("a", "c");
    EXPECT_EQ(d.GetConditions(), (ConditionMap{{"b", false}, {"c", true}}));
    EXPECT_EQ(d.transitions[0].conditions, (ConditionMap{{"c", false}}));
    EXPECT_EQ(d.transitions[1].conditions, (ConditionMap{{"b", true}, {"c", true}}));

    // Removal reaches into the transitions too, so transition 1 goes from {b, c} to {c}.
    d.RemoveCondition("b");
    EXPECT_EQ(d.GetConditions(), (ConditionMap{{"c", true}}));
    EXPECT_EQ(d.transitions[1].conditions, (ConditionMap{{"c", true}}));
    d.RemoveCondition("zzz");
    EXPECT_EQ(d.GetConditions().size(), 1u);
}

TEST(DiagramTest, VisitsInIdOrderAndAnEmptyCallableThrows) {
    AnimationDiagram d = Sample();
    std::vector<StateId> states;
    d.ForEachState([&](const Nerith::StateBase& s) { states.push_back(s.id); });
    EXPECT_EQ(states, (std::vector<StateId>{1, 2, 3}));
    std::vector<std::uint64_t> transitions;
    d.ForEachTransition([&](const Nerith::TransitionBase& t) { transitions.push_back(t.id); });
    EXPECT_EQ(transitions, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    // The callable is invoked once per element, so an empty one throws only when there is
    // something to visit. The empty diagram below accepts it.
    EXPECT_THROW(d.ForEachState(nullptr), std::bad_function_call);
    AnimationDiagram empty;
    EXPECT_NO_THROW(empty.ForEachTransition(nullptr));
}

TEST(DiagramTest, LookupsOfMissingIds) {
    AnimationDiagram d = Sample();
    // Lookups differ on a missing id: names give empty text, FindState gives null, and GetState
    // and GetTransition raise an assertion. Callers that are unsure of an id need one of the first
    // two.
    EXPECT_EQ(d.GetStateName(77), "");
    EXPECT_EQ(d.names.count(77), 0u);  // nothing inserted
    // Comparing addresses shows that GetState returns the stored state and not a copy.
    EXPECT_EQ(&d.GetState(2), &d.states[2]);
    EXPECT_EQ(d.FindState(77), nullptr);
    EXPECT_THROW(d.GetState(77), AssertionFailure);
    EXPECT_THROW(d.GetTransition(77), AssertionFailure);
}

TEST(DiagramTest, RoundTripThroughJsonAndFile) {
    AnimationDiagram d = Sample();
    d.AddCondition("run", true);
    d.states[2].clipName = "walk";
    d.states[3].position = {2.5f, -1.0f};
    d.transitions[1].priority = 5;
    // The negative count and the other values differ from the defaults, so a field dropped in
    // writing or reading would show up.
    d.transitions[1].waitForLoopCount = -3;
    d.transitions[1].preserveProgress = true;
    d.transitions[1].conditions = {{"run", false}};
    d.transitions[0].position = {7.0f, 8.0f};

    const AnimationDiagram back = ReadDiagram(Written(d));
    EXPECT_EQ(Written(back), Written(d));
    EXPECT_EQ(back.transitions.at(1).priority, 5u);
    EXPECT_EQ(back.transitions.at(1).waitForLoopCount, -3);
    EXPECT_TRUE(back.transitions.at(1).preserveProgress);
    EXPECT_EQ(back.states.at(2).clipName, "walk");
    EXPECT_EQ(back.startPoint, 1);

    TempDir dir;
    AnimationDiagramIOHandler io;
    // Starts as a number so that the null check proves Save resets the metadata.
    Json::Value meta(5);
    io.Save(dir.Path() / "d.adg", "d.adg", d, meta);
    EXPECT_TRUE(meta.isNull());
    EXPECT_EQ(Written(io.Load(dir.Path() / "d.adg", "d.adg", Json::Value())), Written(d));
}

TEST(DiagramTest, EmptyMapsAreWrittenAsNull) {
    AnimationDiagram d;
    d.AddState({});
    const Json::Value json = d.ToJson();
    // An empty map becomes null instead of an empty array. The key "names" is left out because
    // AddState has already stored a name.
    for (const char* key : {"groups", "conditions", "transitions"}) EXPECT_TRUE(json[key].isNull()) << key;
    EXPECT_TRUE(json["states"][0]["value"]["groups"].isNull());
    EXPECT_EQ(json["startPoint"].asInt64(), 0);
    d.AddTransition({});
    const Json::Value withTransition = d.ToJson();
    EXPECT_TRUE(withTransition["transitions"][0]["value"]["from"].isNull());
    EXPECT_TRUE(withTransition["transitions"][0]["value"]["conditions"].isNull());
    EXPECT_TRUE(withTransition["transitions"][0]["key"].isUInt64());
}

TEST(DiagramTest, ReadingRules) {
    // Repeated keys appear in each list, with different values, to show that the first entry wins:
    // state 1 keeps "idle", and transition 4 keeps target 2, not 7. Repeated members within a set,
    // such as [1, 1, 2], collapse to {1, 2}.
    const AnimationDiagram d = ReadDiagram(R"({
        "groups": [{"key": -1, "value": [1, 1, 2]}, {"key": -1, "value": [3]}],
        "names": [{"key": 1, "value": "Idle"}, {"key": 1, "value": "Other"}, {"key": -1, "value": "G"}],
        "conditions": [{"key": "b", "value": true}, {"key": "a", "value": false}, {"key": "b", "value": false}],
        "states": [{"key": 1, "value": {"data": {"clipName": "idle"}}},
                   {"key": 1, "value": {"data": {"clipName": "second"}}},
                   {"key": 2, "value": {"groups": [-1, -1], "position": {"x": 3}}}],
        "transitions": [{"key": 4, "value": {"to": 2, "from": [1, 1], "priority": 5,
                                             "conditions": [{"key": "a", "value": true}, {"key": "a", "value": false}]}},
                        {"key": 9, "value": {}}, {"key": 4, "value": {"to": 7}}]
    })");
    EXPECT_EQ(d.groups.at(-1), (IdSet{1, 2}));
    EXPECT_EQ(d.GetStateName(1), "Idle");
    EXPECT_EQ(d.GetGroupName(-1), "G");
    EXPECT_EQ(d.conditions, (ConditionMap{{"a", false}, {"b", true}}));
    EXPECT_EQ(d.startPoint, 0);
    EXPECT_EQ(d.states.at(1).clipName, "idle");
    // The id comes from the entry's key, as the value holds none.
    EXPECT_EQ(d.states.at(1).id, 1);
    EXPECT_EQ(d.states.at(2).groups, (IdSet{-1}));
    // Only x is given, so y falls back to 0. Missing members take their defaults one by one, down
    // to the empty object of transition 9.
    EXPECT_EQ(d.states.at(2).position, (Vector2{3.0f, 0.0f}));
    EXPECT_EQ(d.states.at(2).clipName, "");
    const AnimationTransition& t = d.transitions.at(4);
    EXPECT_EQ(t.to, 2);
    EXPECT_EQ(t.from, (IdSet{1}));
    EXPECT_EQ(t.priority, 5u);
    EXPECT_EQ(t.conditions, (ConditionMap{{"a", true}}));
    const AnimationTransition& bare = d.transitions.at(9);
    EXPECT_EQ(bare.id, 9u);
    EXPECT_EQ(bare.priority, 0u);
    EXPECT_EQ(bare.waitForLoopCount, 0);
    EXPECT_EQ(bare.to, 0);
}

// Untrusted files: each gives a defined diagram, or an error naming the key at fault.
TEST(DiagramTest, HostileFiles) {
    // The last column is the key the error must name, or null where no key error is expected. A
    // bad nested value is reported under its top-level list, so a negative priority names
    // "transitions". Texts that do not parse count as having no key error, while a valid array or
    // number at the top level names "groups".
    const std::vector<HostileRow> rows = {
        {"empty file", "", nullptr},
        {"not json", "{{{", nullptr},
        {"truncated", R"({"states": [{"key": 1, "value": {"data": {"clipName": "a"}}}, {"key": 2, "val)", nullptr},
        {"top level array", "[1, 2]", "groups"},
        {"top level number", "7", "groups"},
        {"state key string", R"({"states": [{"key": "one", "value": {}}]})", "states"},
        {"state element not an object", R"({"states": [5]})", "states"},
        {"states an object", R"({"states": {"key": 1}})", "states"},
        {"negative transition key", R"({"transitions": [{"key": -1, "value": {}}]})", "transitions"},
        {"negative priority", R"({"transitions": [{"key": 1, "value": {"priority": -4}}]})", "transitions"},
        {"loop count beyond 32 bits", R"({"transitions": [{"key": 1, "value": {"data": {"waitForLoopCount": 5000000000}}}]})",
         "transitions"},
        {"from holds a string", R"({"transitions": [{"key": 1, "value": {"from": ["x"]}}]})", "transitions"},
        {"start point object", R"({"startPoint": {}})", "startPoint"},
        {"condition value string", R"({"conditions": [{"key": "a", "value": "yes"}]})", "conditions"},
        {"unknown ids and cycles", R"({"startPoint": 99, "transitions": [{"key": 0, "value": {"from": [1], "to": 1}},
                                      {"key": 1, "value": {"from": [-8, 12], "to": 1234}}],
                                      "groups": [{"key": -1, "value": [55]}]})", nullptr},
        {"huge ids", R"({"states": [{"key": 9223372036854775807, "value": {}}, {"key": -9223372036854775808, "value": {}}],
                        "transitions": [{"key": 18446744073709551615, "value": {"priority": 18446744073709551615}}]})",
         nullptr},
    };
    // Diagrams are compared by their text after one more write and read, so even dangling ids and
    // the extreme 64-bit ids must come through unchanged.
    CheckHostileRows(rows, ReadDiagram, [](const AnimationDiagram& d) { EXPECT_EQ(Written(ReadDiagram(Written(d))), Written(d)); });
}

TEST(DiagramTest, EditingAHostileDiagramStaysDefined) {
    // Memberships that only one side lists, and a group naming a missing state.
    AnimationDiagram d = ReadDiagram(R"({"groups": [{"key": -1, "value": [1, 55]}],
        "states": [{"key": 1, "value": {}}, {"key": 2, "value": {"groups": [-1, -9]}}]})");
    // Each call meets a reference without a counterpart: group -1 lists the missing state 55,
    // state 2 lists the missing group -9, and the last call names two absent ids. None of them may
    // create an entry, so only state 1 remains.
    d.RemoveGroup(-1);
    d.RemoveState(2);
    d.RemoveStateFromGroup(55, -9);
    EXPECT_TRUE(d.groups.empty());
    EXPECT_EQ(d.states.size(), 1u);
    EXPECT_EQ(d.states.count(55), 0u);
}

} // namespace
