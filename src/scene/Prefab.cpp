/*
 * Turns a parsed prefab document into a tree of nodes and back. One node constructor call reads a
 * whole subtree: the name, then the component records through the factory, then the children by
 * recursion, then the nested instances. Wrongly typed values of the tree itself are replaced by
 * empty ones and the reading goes on, while a component record that the factory refuses ends it.
 * Writing recurses the same way, with ListOrNull calling back into each item's ToJson.
 */
#include "scene/Prefab.h"

#include "core/Json.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/Component.h"
#include "scene/ComponentFactory.h"

namespace {

void Report(const std::string& file, const std::string& what) { Debug::Warn(file + ": " + what); }

// The array under the key; null (with a message) for a value that is neither an array nor null.
const Json::Value* ListMember(const Json::Value& object, const char* key, const std::string& file) {
    // JsonCpp's const operator[] throws on a value that is neither an object nor null, so this
    // test must come before the lookup.
    if (!object.isObject()) return nullptr;
    const Json::Value& value = object[key];
    if (value.isArray()) return &value;
    if (!value.isNull()) Report(file, std::string("\"") + key + "\" is not an array; read as empty");
    return nullptr;
}

// The member as text ("" for absent); arrays and objects read as "" with a message.
std::string TextMember(const Json::Value& object, const char* key, const std::string& file) {
    if (!object.isObject()) return "";
    const Json::Value& value = object[key];
    if (value.isArray() || value.isObject()) {
        Report(file, std::string("\"") + key + "\" is not text; read as \"\"");
        return "";
    }
    // Null converts to "", and numbers and booleans convert to their text: 12 reads as "12".
    return value.asString();
}

Vector3 VectorMember(const Json::Value& object, const char* key, const std::string& file) {
    if (!object.isObject()) return {0.0f, 0.0f, 0.0f};
    try {
        return ReadVector3(object[key]);
    } catch (const Json::LogicError& error) {
        // The whole vector is given up when the reader throws, so components that were readable
        // become 0 too.
        Report(file, std::string("\"") + key + "\": " + error.what() + "; read as (0, 0, 0)");
        return {0.0f, 0.0f, 0.0f};
    }
}

template <class T>
Json::Value ListOrNull(const std::vector<T>& items, Json::Value (*write)(const T&)) {
    if (items.empty()) return Json::Value();
    Json::Value list(Json::arrayValue);
    for (const T& item : items) list.append(write(item));
    return list;
}

Json::Value WriteRecord(const std::unique_ptr<Component>& record) {
    Json::Value object;
    record->ToJson(object);
    return object;
}
Json::Value WriteChild(const std::unique_ptr<PrefabNode>& child) { return child->ToJson(); }
Json::Value WriteInstance(const PrefabInstance& instance) { return instance.ToJson(); }

} // namespace

PrefabInstance::PrefabInstance(const Json::Value& value, const std::string& file)
    : prefab(value.isObject() ? Corvath::ReadAssetUUID(value, "target") : 0),
      selfName(TextMember(value, "selfName", file)),
      translate(VectorMember(value, "translate", file)),
      scale(VectorMember(value, "scale", file)),
      rotation(VectorMember(value, "rotation", file)) {
    const Json::Value* overrides = ListMember(value, "monoIndependence", file);
    if (!overrides) return;
    for (Json::ArrayIndex i = 0; i < overrides->size(); ++i) {
        const Json::Value& entry = (*overrides)[i];
        if (!entry.isObject()) {
            if (!entry.isNull()) Report(file, "\"monoIndependence\" entry " + std::to_string(i) + " is not an object; skipped");
            continue;
        }
        // The copy is needed because the document is const and the class name has to be taken out:
        // {"className": "Door", "speed": 2} becomes key "Door" with {"speed": 2}.
        Json::Value values = entry;
        std::string className = TextMember(values, "className", file);
        values.removeMember("className");
        // emplace leaves an existing key untouched, which is what makes the first entry of a class
        // win.
        monoIndependence.emplace(std::move(className), std::move(values));
    }
}

Json::Value PrefabInstance::ToJson() const {
    Json::Value object(Json::objectValue);
    // An unbound handle is written as id 0, whatever id it was read with.
    object["target"] = Corvath::WriteAssetUUID(prefab.IsBound() ? prefab.GetUUID() : 0);
    object["selfName"] = selfName;
    object["translate"] = WriteVector3(translate);
    object["rotation"] = WriteVector3(rotation);
    object["scale"] = WriteVector3(scale);
    // Stays null without overrides; the first append turns it into an array. Entries come out
    // sorted by class name, the map's order, not in the order they were read.
    Json::Value overrides;
    for (const auto& [className, values] : monoIndependence) {
        Json::Value entry = values;
        entry["className"] = className;
        overrides.append(std::move(entry));
    }
    object["monoIndependence"] = std::move(overrides);
    return object;
}

// Defined here because the header only forward-declares Component, and destroying the records
// needs the complete type.
PrefabNode::PrefabNode() = default;

// The name is read first because the messages about components and instances below quote it.
PrefabNode::PrefabNode(const Json::Value& value, const std::string& file) : name(TextMember(value, "Name", file)) {
    if (!value.isObject() && !value.isNull()) Report(file, "a node is not an object; read as an empty node");
    if (const Json::Value* list = ListMember(value, "allComponent", file)) {
        const Json::ArrayIndex count = BoundedCount(*list, Limits::MaxComponentsPerNode, file + ": \"allComponent\"");
        components.reserve(count);
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const Json::Value& record = (*list)[i];
            if (!record.isObject()) {
                Report(file, "component " + std::to_string(i) + " of node \"" + name + "\" is not an object; skipped");
                // A skipped record leaves no gap, so a later record's index in components can be
                // lower than the file index its messages give.
                continue;
            }
            // A bad value in a record ends the load (the factory's rule); its message names the record.
            const Json::Value& type = record["type-name"];
            const std::string typeName = type.isString() ? " (" + QuoteForLog(type.asString()) + ")" : std::string();
            ReadInField("component " + std::to_string(i) + typeName + " of node \"" + name + "\"",
                        [&] { components.push_back(CreateComponentFromJson(record)); });
        }
    }
    if (const Json::Value* list = ListMember(value, "allchild", file)) {
        // This bounds one node's list; the size of the whole tree is checked by the walk that
        // precedes instantiation.
        const Json::ArrayIndex count = BoundedCount(*list, Limits::MaxEntities, file + ": \"allchild\"");
        children.reserve(count);
        for (Json::ArrayIndex i = 0; i < count; ++i) children.push_back(std::make_unique<PrefabNode>((*list)[i], file));
    }
    if (const Json::Value* list = ListMember(value, "instanceData", file)) {
        const Json::ArrayIndex count = BoundedCount(*list, Limits::MaxEntities, file + ": \"instanceData\"");
        instances.reserve(count);
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const JsonFieldScope instance("instance " + std::to_string(i) + " of node \"" + name + "\"");
            instances.emplace_back((*list)[i], file);
        }
    }
}

// The explicit clears fix the order; implicit destruction would run in reverse order of
// declaration, instances first.
PrefabNode::~PrefabNode() {
    components.clear();
    children.clear();
    instances.clear();
}

Json::Value PrefabNode::ToJson() const {
    Json::Value object(Json::objectValue);
    object["Name"] = name;
    // An empty list becomes null here, which ListMember reads back as empty without a message.
    object["allComponent"] = ListOrNull(components, WriteRecord);
    object["allchild"] = ListOrNull(children, WriteChild);
    object["instanceData"] = ListOrNull(instances, WriteInstance);
    return object;
}
