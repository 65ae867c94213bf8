// The entity-level operations on script fields: prefab-instance overrides.
#include "ecs/ECS.h"
#include "scene/Component_Mono.h"
#include "scripting/mono/MonoClass.h"
#include "scripting/ScriptFields.h"

std::map<std::string, Json::Value> GetScriptFieldValues(Entity entity) {
    std::map<std::string, Json::Value> result;
    Component_Mono* scripts = TryGetComponent<Component_Mono>(entity);
    if (!scripts) return result;
    scripts->InstantiateScripts();
    for (const ScriptInstance& instance : *scripts->instances) {
        if (instance.serialisedNames.empty()) continue;
        // The class is held weakly, and the lock keeps it alive while its fields are read. If it
        // has expired, values stays JSON null, which ApplyScriptFieldValues later skips because it
        // is not an object.
        const auto scriptClass = instance.scriptClass.lock();
        Json::Value values;
        for (const std::string& name : instance.serialisedNames) {
            if (!scriptClass) break;
            const auto field = scriptClass->fields.find(name);
            if (field != scriptClass->fields.end()) values[name] = ScriptFieldToJson(instance.object.Object(), *field->second);
        }
        result[instance.className] = values;
    }
    return result;
}

void ApplyScriptFieldValues(Entity entity, const std::map<std::string, Json::Value>& values) {
    if (values.empty()) return;
    Component_Mono* scripts = TryGetComponent<Component_Mono>(entity);
    if (!scripts) return;
    scripts->InstantiateScripts();
    for (ScriptInstance& instance : *scripts->instances) {
        const auto found = values.find(instance.className);
        // The isObject test guards getMemberNames, which throws on a number or text. Two instances
        // of one class find the same entry here, so both get the same values.
        if (found == values.end() || !found->second.isObject()) continue;
        const auto scriptClass = instance.scriptClass.lock();
        for (const std::string& member : found->second.getMemberNames()) {
            // The name is recorded before the class, object and field are checked. With a member
            // "speed" and no such field in the class, "speed" still joins the set and nothing is
            // written.
            instance.serialisedNames.insert(member);
            if (!scriptClass || !instance.object) continue;
            const auto field = scriptClass->fields.find(member);
            if (field != scriptClass->fields.end())
                ScriptFieldFromJson(found->second[member], instance.object.Object(), *field->second);
        }
    }
}
