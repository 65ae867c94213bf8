#pragma once
// Nerith: the engine's generic state diagram, one template for the animation diagrams (".adg") and
// the sequence diagrams (".mdg").
//
// A diagram holds states, named groups of states, transitions, display names, a start state and
// named boolean parameters with their defaults. States and groups share one signed id space: state
// ids are 1 or more, group ids -1 or less, 0 is no state; so one id set (a transition's `from`)
// names both. Transitions have their own unsigned id space from 0.
//
// The editing operations keep group membership symmetric (a state lists a group exactly when the
// group lists the state), take a removed state or group out of every `from` set, delete the
// transitions that lead to a removed state and reset `startPoint` when its state is removed.
// Reading a file checks none of this; every operation stays defined on such a diagram (ids it
// does not hold are skipped).
//
// An instance is given by its State and Transition types, derived from StateBase and
// TransitionBase, each with its instance data and:
//   void ReadData(const Json::Value& data);   // the "data" object (null: default data)
//   Json::Value WriteData() const;
// State and Transition must be copyable; a copy is a full copy of the data.
//
// A diagram is built on a load worker and then only read, on the main thread. No locks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/Json.h"
#include "core/Log.h"
#include "core/Vector.h"
#include "gameplay/ConditionMap.h"
#include "gameplay/KeyedArray.h"

namespace Nerith {

using StateId = std::int64_t;        // states >= 1, groups <= -1, 0 none
using TransitionId = std::uint64_t;
using IdSet = std::set<StateId>;

struct StateBase {
    StateId id = 0;         // equal to its key in the diagram's states
    IdSet groups;           // the groups the state belongs to
    Vector2 position{};     // editor position; no runtime meaning
};

struct TransitionBase {
    TransitionId id = 0;        // equal to its key in the diagram's transitions
    IdSet from;                 // state and group ids the transition can leave from
    StateId to = 0;             // the target state
    ConditionMap conditions;    // required parameter values
    Vector2 position{};         // editor position
    std::uint64_t priority = 0; // larger wins among transitions that can be taken
};

// The operations every diagram offers whatever its instance.
class IDiagram {
public:
    virtual ~IDiagram() = default;
    // startPoint := id, unchecked.
    virtual void SetStartPoint(StateId id) = 0;
    // A new state with the lowest unused id from 1, no groups, default data, named "New State".
    virtual StateId AddState(Vector2 position) = 0;
    // A new transition with the lowest unused id from 0, leading to 0, with default data; no name.
    virtual TransitionId AddTransition(Vector2 position) = 0;
    // Adds the parameter unless one of that name exists (which keeps its default).
    virtual void AddCondition(const std::string& name, bool defaultValue) = 0;
    // A new group with the first unused id of -1, -2, ..., named "New Group".
    virtual StateId AddGroup() = 0;
    // Both memberships; nothing unless the state and the group exist.
    virtual void AddStateToGroup(StateId state, StateId group) = 0;
    virtual void RemoveStateFromGroup(StateId state, StateId group) = 0;
    virtual void RemoveTransition(TransitionId id) = 0;
    virtual void RemoveState(StateId id) = 0;
    virtual void RemoveCondition(const std::string& name) = 0;
    virtual void RemoveGroup(StateId id) = 0;
    // Every state / transition in ascending id order; an empty callable throws
    // std::bad_function_call as soon as there is an element to visit.
    virtual void ForEachState(const std::function<void(const StateBase&)>& visit) const = 0;
    virtual void ForEachTransition(const std::function<void(const TransitionBase&)>& visit) const = 0;
    // The stored state / transition; an id the diagram does not hold is a fatal error.
    virtual const StateBase& GetState(StateId id) const = 0;
    virtual const TransitionBase& GetTransition(TransitionId id) const = 0;
    // names[id]; an id without a name gives the empty string (nothing is inserted).
    virtual const std::string& GetStateName(StateId id) const = 0;
    virtual const std::string& GetGroupName(StateId id) const = 0;
    virtual StateId GetStartPoint() const = 0;
    virtual const ConditionMap& GetConditions() const = 0;
    virtual const std::map<StateId, IdSet>& GetGroups() const = 0;
    // Only when `oldName` is a parameter and `newName` is not: every transition's condition on the
    // old name moves to the new one with its required value, then the parameter with its default.
    virtual void RenameCondition(const std::string& oldName, const std::string& newName) = 0;
};

namespace detail {
extern const std::string NoName;
[[noreturn]] void FailMissing(const char* what, long long id);
} // namespace detail

// Walks candidates (in descending transition id order) and returns the one to take: among those
// that `mayLeave` allows and whose conditions the parameters match, the greatest priority; among
// equal priorities the lowest id (it comes later). A candidate whose priority is below the best
// accepted so far is skipped before anything else is tested. Null when none qualifies.
template <class Transition, class MayLeave>
const Transition* PickTransition(const std::vector<const Transition*>& candidates, const ConditionMap& parameters,
                                 MayLeave mayLeave) {
    const Transition* picked = nullptr;
    std::uint64_t best = 0;
    for (const Transition* candidate : candidates) {
        if (candidate->priority < best) continue;
        if (!mayLeave(*candidate)) continue;
        if (!ConditionsMatch(parameters, candidate->conditions)) continue;
        picked = candidate;
        best = candidate->priority;
    }
    return picked;
}

template <class State, class Transition>
class Diagram;

// What a runtime walking a diagram keeps (the animator and the sequence runtimes extend it). The
// runtime refers to its diagram, and to the diagram's transitions (which stay where they are while
// the diagram lives and is not edited); it owns a copy of its current state.
template <class State, class Transition>
struct DiagramRuntime {
    using DiagramType = Diagram<State, Transition>;

    const DiagramType* diagram = nullptr;     // none: the runtime never runs
    ConditionMap parameters;                  // current values
    std::optional<State> currentState;        // a copy of the diagram state it is in
    const Transition* pendingTransition = nullptr;  // the diagram's transition to take; null: none
    std::vector<const Transition*> candidates;     // the diagram's transitions leaving the current state, descending id
};

template <class State, class Transition>
class Diagram final : public IDiagram {
public:
    using RuntimeBase = DiagramRuntime<State, Transition>;

    Diagram() = default;
    // Reads the diagram's JSON form: "groups", "names", "startPoint", "conditions", "states",
    // "transitions", in that order; absent or null keys read as empty, repeated keys keep the
    // first entry. A value of an incompatible JSON type throws Json::LogicError naming the way to it
    // ("\"transitions\": entry 0: \"value\": \"data\": an array is not an object"). A "startPoint"
    // that names no state is read as it stands, with one warning naming the file and the value.
    explicit Diagram(const Json::Value& document) { ReadJson(document); }
    static Diagram FromJson(const Json::Value& document) { return Diagram(document); }
    // The same keys; empty maps and id sets are written as null.
    Json::Value ToJson() const;

    void SetStartPoint(StateId id) override { startPoint = id; }
    StateId AddState(Vector2 position) override;
    TransitionId AddTransition(Vector2 position) override;
    void AddCondition(const std::string& name, bool defaultValue) override { conditions.emplace(name, defaultValue); }
    StateId AddGroup() override;
    void AddStateToGroup(StateId state, StateId group) override;
    void RemoveStateFromGroup(StateId state, StateId group) override;
    void RemoveTransition(TransitionId id) override { transitions.erase(id); }
    void RemoveState(StateId id) override;
    void RemoveCondition(const std::string& name) override;
    void RemoveGroup(StateId id) override;
    void ForEachState(const std::function<void(const StateBase&)>& visit) const override {
        for (const auto& entry : states) visit(entry.second);
    }
    void ForEachTransition(const std::function<void(const TransitionBase&)>& visit) const override {
        for (const auto& entry : transitions) visit(entry.second);
    }
    const StateBase& GetState(StateId id) const override {
        if (const State* state = FindState(id)) return *state;
        detail::FailMissing("state", id);
    }
    const TransitionBase& GetTransition(TransitionId id) const override {
        const auto found = transitions.find(id);
        if (found == transitions.end()) detail::FailMissing("transition", static_cast<long long>(id));
        return found->second;
    }
    const std::string& GetStateName(StateId id) const override {
        const auto found = names.find(id);
        return found == names.end() ? detail::NoName : found->second;
    }
    const std::string& GetGroupName(StateId id) const override { return GetStateName(id); }
    StateId GetStartPoint() const override { return startPoint; }
    const ConditionMap& GetConditions() const override { return conditions; }
    const std::map<StateId, IdSet>& GetGroups() const override { return groups; }
    void RenameCondition(const std::string& oldName, const std::string& newName) override;

    // The state of that id, or null.
    const State* FindState(StateId id) const {
        const auto found = states.find(id);
        return found == states.end() ? nullptr : &found->second;
    }

    // Puts a runtime at the start: parameters at their defaults, the start state current (none when
    // the diagram has no state of that id), no pending transition, its candidates collected.
    void ResetRuntime(RuntimeBase& runtime) const {
        runtime.parameters = conditions;
        EnterState(runtime, startPoint);
        runtime.pendingTransition = nullptr;
    }

    // Makes a copy of the state `id` current (none when the diagram has no such state) and
    // collects its candidates.
    void EnterState(RuntimeBase& runtime, StateId id) const {
        const State* state = FindState(id);
        if (state)
            runtime.currentState = *state;
        else
            runtime.currentState.reset();
        CollectTransitions(runtime);
    }

    // The candidates of the runtime's current state: every transition one of whose `from` ids is
    // the state's id or one of the state's own groups, in descending transition id order. Each
    // transition costs the smaller of its `from` set and the state's groups (plus one), in lookups.
    void CollectTransitions(RuntimeBase& runtime) const {
        runtime.candidates.clear();
        if (!runtime.currentState) return;
        const State& current = *runtime.currentState;
        for (auto it = transitions.rbegin(); it != transitions.rend(); ++it)
            if (LeavesFrom(it->second.from, current)) runtime.candidates.push_back(&it->second);
    }

    std::map<StateId, State> states;
    std::map<StateId, IdSet> groups;
    std::map<StateId, std::string> names;  // states and groups
    std::map<TransitionId, Transition> transitions;
    StateId startPoint = 0;
    ConditionMap conditions;

private:
    void ReadJson(const Json::Value& document);

    // Whether a transition of this `from` set leaves the state (its id, or one of its groups).
    static bool LeavesFrom(const IdSet& from, const State& state) {
        if (from.size() <= state.groups.size() + 1) {
            for (const StateId id : from)
                if (id < 0 ? state.groups.count(id) != 0 : id == state.id) return true;
            return false;
        }
        if (state.id >= 0 && from.count(state.id)) return true;
        for (const StateId group : state.groups)
            if (group < 0 && from.count(group)) return true;
        return false;
    }
};

// ---- JSON form -------------------------------------------------------------------------------

namespace detail {

inline IdSet ReadIdSet(const Json::Value& array) {
    IdSet ids;
    KeyedArray::ForEachValue(array, [&](const Json::Value& id) { ids.insert(JsonNumber<StateId>(id, {})); });
    return ids;
}

inline Json::Value WriteIdSet(const IdSet& ids) {
    return KeyedArray::WriteSet(ids, [](StateId id) { return Json::Value(Json::Int64{id}); });
}

inline ConditionMap ReadConditions(const Json::Value& array) {
    ConditionMap map;
    KeyedArray::ForEach(array, [&](const Json::Value& key, const Json::Value& value) {
        map.emplace(JsonString(key, "\"key\""), JsonBool(value, "\"value\""));
    });
    return map;
}

inline Json::Value WriteConditions(const ConditionMap& map) {
    return KeyedArray::Write(
        map, [](const std::string& name) { return Json::Value(name); }, [](bool value) { return Json::Value(value); });
}

inline Json::Value WriteStateId(StateId id) { return Json::Value(Json::Int64{id}); }

} // namespace detail

template <class State, class Transition>
void Diagram<State, Transition>::ReadJson(const Json::Value& document) {
    using KeyedArray::ReadMember;
    using KeyedArray::ReadObjectMember;
    ReadMember(document, "groups", [&](const Json::Value& array) {
        KeyedArray::ForEach(array, [&](const Json::Value& key, const Json::Value& value) {
            const StateId id = JsonNumber<StateId>(key, "\"key\"");
            if (groups.count(id) == 0) ReadInField("\"value\"", [&] { groups.emplace(id, detail::ReadIdSet(value)); });
        });
    });
    ReadMember(document, "names", [&](const Json::Value& array) {
        KeyedArray::ForEach(array, [&](const Json::Value& key, const Json::Value& value) {
            names.emplace(JsonNumber<StateId>(key, "\"key\""), JsonString(value, "\"value\""));
        });
    });
    ReadMember(document, "startPoint", [&](const Json::Value& value) { startPoint = JsonNumber<StateId>(value, {}); });
    ReadMember(document, "conditions", [&](const Json::Value& array) { conditions = detail::ReadConditions(array); });
    ReadMember(document, "states", [&](const Json::Value& array) {
        KeyedArray::ForEach(array, [&](const Json::Value& key, const Json::Value& element) {
            const StateId id = JsonNumber<StateId>(key, "\"key\"");
            if (states.count(id) != 0) return;
            State state;
            state.id = id;
            KeyedArray::ReadObjectValue(element, [&](const Json::Value& value) {
                ReadMember(value, "groups", [&](const Json::Value& ids) { state.groups = detail::ReadIdSet(ids); });
                ReadMember(value, "position", [&](const Json::Value& v) { state.position = ReadVector2(v); });
                ReadObjectMember(value, "data", [&](const Json::Value& data) { state.ReadData(data); });
            });
            states.emplace(id, std::move(state));
        });
    });
    ReadMember(document, "transitions", [&](const Json::Value& array) {
        KeyedArray::ForEach(array, [&](const Json::Value& key, const Json::Value& element) {
            const TransitionId id = JsonNumber<TransitionId>(key, "\"key\"");
            if (transitions.count(id) != 0) return;
            Transition transition;
            transition.id = id;
            KeyedArray::ReadObjectValue(element, [&](const Json::Value& value) {
                transition.to = ReadJsonNumber<std::int64_t>(value, "to");
                ReadMember(value, "from", [&](const Json::Value& ids) { transition.from = detail::ReadIdSet(ids); });
                ReadMember(value, "conditions", [&](const Json::Value& c) { transition.conditions = detail::ReadConditions(c); });
                ReadMember(value, "position", [&](const Json::Value& v) { transition.position = ReadVector2(v); });
                transition.priority = ReadJsonNumber<std::uint64_t>(value, "priority");
                ReadObjectMember(value, "data", [&](const Json::Value& data) { transition.ReadData(data); });
            });
            transitions.emplace(id, std::move(transition));
        });
    });
    // A start that names no state (a group's id, an id no state has) leaves every runtime without a
    // state; the file is named, and the diagram keeps the start as read.
    if (startPoint != 0 && !FindState(startPoint)) {
        const JsonFieldScope field("\"startPoint\"");
        WarnAtValue(std::to_string(startPoint) + " names no state of the diagram; a runtime starts in no state");
    }
}

template <class State, class Transition>
Json::Value Diagram<State, Transition>::ToJson() const {
    Json::Value document(Json::objectValue);
    document["groups"] = KeyedArray::Write(groups, detail::WriteStateId, detail::WriteIdSet);
    document["names"] = KeyedArray::Write(names, detail::WriteStateId, [](const std::string& name) { return Json::Value(name); });
    document["startPoint"] = detail::WriteStateId(startPoint);
    document["conditions"] = detail::WriteConditions(conditions);
    document["states"] = KeyedArray::Write(states, detail::WriteStateId, [](const State& state) {
        Json::Value object(Json::objectValue);
        object["groups"] = detail::WriteIdSet(state.groups);
        object["position"] = WriteVector2(state.position);
        object["data"] = state.WriteData();
        return object;
    });
    document["transitions"] = KeyedArray::Write(
        transitions, [](TransitionId id) { return Json::Value(Json::UInt64{id}); },
        [](const Transition& transition) {
            Json::Value object(Json::objectValue);
            object["to"] = detail::WriteStateId(transition.to);
            object["from"] = detail::WriteIdSet(transition.from);
            object["conditions"] = detail::WriteConditions(transition.conditions);
            object["position"] = WriteVector2(transition.position);
            object["priority"] = Json::Value(Json::UInt64{transition.priority});
            object["data"] = transition.WriteData();
            return object;
        });
    return document;
}

// ---- editing ---------------------------------------------------------------------------------

template <class State, class Transition>
StateId Diagram<State, Transition>::AddState(Vector2 position) {
    StateId id = 1;
    for (auto it = states.lower_bound(1); it != states.end() && it->first == id; ++it) ++id;
    State state;
    state.id = id;
    state.position = position;
    states.emplace(id, std::move(state));
    names[id] = "New State";
    return id;
}

template <class State, class Transition>
TransitionId Diagram<State, Transition>::AddTransition(Vector2 position) {
    TransitionId id = 0;
    for (auto it = transitions.begin(); it != transitions.end() && it->first == id; ++it) ++id;
    Transition transition;
    transition.id = id;
    transition.position = position;
    transitions.emplace(id, std::move(transition));
    return id;
}

template <class State, class Transition>
StateId Diagram<State, Transition>::AddGroup() {
    StateId id = -1;
    for (auto it = std::make_reverse_iterator(groups.upper_bound(-1)); it != groups.rend() && it->first == id; ++it)
        --id;
    groups.emplace(id, IdSet{});
    names[id] = "New Group";
    return id;
}

template <class State, class Transition>
void Diagram<State, Transition>::AddStateToGroup(StateId state, StateId group) {
    const auto s = states.find(state);
    const auto g = groups.find(group);
    if (s == states.end() || g == groups.end()) return;
    s->second.groups.insert(group);
    g->second.insert(state);
}

template <class State, class Transition>
void Diagram<State, Transition>::RemoveStateFromGroup(StateId state, StateId group) {
    if (const auto s = states.find(state); s != states.end()) s->second.groups.erase(group);
    if (const auto g = groups.find(group); g != groups.end()) g->second.erase(state);
}

template <class State, class Transition>
void Diagram<State, Transition>::RemoveState(StateId id) {
    const auto found = states.find(id);
    if (found == states.end()) return;
    for (const StateId group : found->second.groups)
        if (const auto g = groups.find(group); g != groups.end()) g->second.erase(id);
    for (auto it = transitions.begin(); it != transitions.end();) {
        it->second.from.erase(id);
        if (it->second.to == id)
            it = transitions.erase(it);
        else
            ++it;
    }
    names.erase(id);
    if (startPoint == id) startPoint = 0;
    states.erase(found);
}

template <class State, class Transition>
void Diagram<State, Transition>::RemoveCondition(const std::string& name) {
    const auto found = conditions.find(name);
    if (found == conditions.end()) return;
    for (auto& entry : transitions) entry.second.conditions.erase(name);
    conditions.erase(found);
}

template <class State, class Transition>
void Diagram<State, Transition>::RemoveGroup(StateId id) {
    const auto found = groups.find(id);
    if (found == groups.end()) return;
    for (const StateId member : found->second)
        if (const auto s = states.find(member); s != states.end()) s->second.groups.erase(id);
    for (auto& entry : transitions) entry.second.from.erase(id);
    names.erase(id);
    groups.erase(found);
}

template <class State, class Transition>
void Diagram<State, Transition>::RenameCondition(const std::string& oldName, const std::string& newName) {
    const auto old = conditions.find(oldName);
    if (old == conditions.end() || conditions.count(newName) != 0) return;
    for (auto& entry : transitions) {
        ConditionMap& required = entry.second.conditions;
        const auto condition = required.find(oldName);
        if (condition == required.end()) continue;
        const bool value = condition->second;
        required.erase(condition);
        required[newName] = value;
    }
    const bool defaultValue = old->second;
    conditions.erase(old);
    conditions.emplace(newName, defaultValue);
}

} // namespace Nerith
