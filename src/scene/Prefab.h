#pragma once
// The prefab asset: a read-only tree of PrefabNode records read from a ".pfb" file. Each node holds
// a name, complete component records (built by the component factory, never attached), child nodes
// and uses of other prefabs (PrefabInstance) with per-use placement and script overrides.
// Instantiation copies the records onto new entities and never changes them.
//
// File form (every list optional; absent or null reads as empty):
//   node:     {"Name": string, "allComponent": [component...], "allchild": [node...],
//              "instanceData": [instance...]}
//   instance: {"target": asset id, "selfName": string, "translate"/"rotation"/"scale": {"x","y","z"},
//              "monoIndependence": [{"className": string, <field>: value, ...}...]}
// An absent "scale" reads as (0, 0, 0). Values of the wrong JSON type in the tree read as their empty
// value and are reported with the file's name. Inside a component record an unknown "type-name" and a
// value its reader refuses (a wrong JSON type, a number out of its field's range) end the load: the
// error names the component and node, and the field where the reader names it.
// Reading runs on the asset load workers; it touches no shared state but the asset id registry.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "assets/AssetPointer.h"
#include "core/Vector.h"

class Component;
struct Prefab;

// A use of another prefab inside a node.
struct PrefabInstance {
    PrefabInstance() = default;
    // `file` names the prefab being read, for messages.
    PrefabInstance(const Json::Value& value, const std::string& file);
    Json::Value ToJson() const;

    Corvath::AssetPointer<Prefab> prefab;  // unbound when "target" is unusable or names no loaded prefab
    std::string selfName;
    Vector3 translate{0.0f, 0.0f, 0.0f};
    Vector3 scale{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};
    // Saved script field values per script class name (the first entry of a name wins), applied to
    // the scripts of the instance's root entity.
    std::map<std::string, Json::Value> monoIndependence;
};

class PrefabNode {
public:
    PrefabNode();
    // Reads a node object and its subtree; `file` names the prefab being read, for messages.
    PrefabNode(const Json::Value& value, const std::string& file);
    PrefabNode(const PrefabNode&) = delete;
    PrefabNode& operator=(const PrefabNode&) = delete;
    // Component records first, then children, then instances.
    ~PrefabNode();

    // Empty lists are written as null.
    Json::Value ToJson() const;

    std::string name;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<PrefabNode>> children;
    std::vector<PrefabInstance> instances;
};

struct Prefab {
    std::unique_ptr<PrefabNode> root = std::make_unique<PrefabNode>();
};
