/*
 * Turns a JSON object into a component by finding its type name in a table of makers, generated
 * from the component type list, and letting the new component read the same object.
 */
#include "scene/ComponentFactory.h"

#include <string>
#include <vector>

#include "core/Log.h"
#include "scene/ComponentTypes.h"

namespace {

struct FactoryEntry {
    const char* name;
    std::unique_ptr<Component> (*make)();
};

// One entry per name of ComponentTypes (built once; safe on loader threads).
const std::vector<FactoryEntry>& Table() {
    static const std::vector<FactoryEntry> table = [] {
        std::vector<FactoryEntry> entries;
        ForEachComponentName([&](auto tag, const char* name) {
            using T = typename decltype(tag)::Type;
            // The lambda captures nothing, so it converts to the plain function pointer that
            // FactoryEntry holds.
            entries.push_back({name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); }});
        });
        return entries;
    }();
    return table;
}

} // namespace

std::unique_ptr<Component> CreateComponentFromJson(const Json::Value& object) {
    // jsoncpp rejects a key lookup on an array or a number, so such a value gets an empty name and
    // ends in the fatal error below.
    const std::string name = object.isObject() ? object["type-name"].asString() : std::string();
    for (const FactoryEntry& entry : Table()) {
        if (name != entry.name) continue;
        std::unique_ptr<Component> component = entry.make();
        component->FromJson(object);
        return component;
    }
    AssertFail("Component type not found! (\"type-name\": \"" + QuoteForLog(name) + "\")");
}
