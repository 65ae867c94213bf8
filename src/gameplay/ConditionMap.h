#pragma once
// Named boolean parameters of a state diagram: a diagram's parameters with their defaults, a
// runtime's current values, and the values a transition requires. Names are ordered byte-wise.
#include <map>
#include <string>

using ConditionMap = std::map<std::string, bool>;

// True when every entry of `conditions` is held by `parameters` with the same value; empty
// conditions match. A name missing from the parameters fails.
inline bool ConditionsMatch(const ConditionMap& parameters, const ConditionMap& conditions) {
    for (const auto& [name, value] : conditions) {
        const auto found = parameters.find(name);
        if (found == parameters.end() || found->second != value) return false;
    }
    return true;
}

// Replaces the value of an existing parameter; a name that is not a parameter changes nothing
// (parameters are never added at run time). Returns whether the name was a parameter.
inline bool SetExistingParameter(ConditionMap& parameters, const std::string& name, bool value) {
    const auto found = parameters.find(name);
    if (found == parameters.end()) return false;
    found->second = value;
    return true;
}
