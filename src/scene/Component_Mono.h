#pragma once
// The C# scripts of an entity, held either as saved state (per script class, the saved values of
// its public fields, as read from a prefab) or as live C# objects: one "GameObject" object for the
// entity and one object per script class, each constructed with the entity id and pinned by a GC
// handle.
//
// States: Empty (no instances, no saved state), Saved (saved state only), Live (an instance list,
// possibly empty; the "GameObject" object unless the component came from Empty). A Live component
// that receives a copy holds saved state as well until it is detached or read again.
//
// FromJson runs on the asset workers and touches no C# object; everything else runs on the main
// thread.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ecs/ComponentOf.h"
#include "scripting/mono/ScriptHandle.h"

class MonoSystem;
namespace Kestrune {
class MonoClass;
}

// One live script object.
struct ScriptInstance {
    std::string className;
    std::weak_ptr<Kestrune::MonoClass> scriptClass;
    ScriptHandle object;
    // The field names that prefab-instance overrides carry for this object.
    std::set<std::string> serialisedNames;
};

// Saved field values of one script class.
struct SavedScript {
    std::string className;
    Json::Value values;  // field name -> value
    std::set<std::string> serialisedNames;
};

class Component_Mono : public ComponentOf<Component_Mono, MonoSystem> {
public:
    // Scripts are started by the instantiation's start step, not when copied.
    static constexpr bool PrepareOnCopy = false;
    // The leading blank is part of the name, not a slip: stored prefab and map files name the type
    // with it, and the factory matches type names byte for byte.
    static constexpr const char* TypeNameValue = " Component_Mono";

    Component_Mono() = default;
    ~Component_Mono() override = default;
    // Takes the source's owner, flags, objects, handles, instances and saved state after releasing
    // its own; the source is left Empty.
    Component_Mono& operator=(Component_Mono&& source) noexcept;

    // Writes the envelope and "allClass" (one object per saved class with "className"); a live
    // component saves its field values first (and so stops running until instantiated again).
    void ToJson(Json::Value& object) const override;
    // Releases everything, reads the envelope and "allClass" into saved state (the first object of
    // a class name wins; an object without "className" is stored under "").
    void FromJson(const Json::Value& object) override;
    // Saved state := a copy of the source's saved state, or the source's live field values (the
    // source keeps its objects), or stays as it is when the source has neither; then instantiates.
    void CopyFrom(Component& source) override;
    // Owner := NoEntity, started := false, every handle freed, instances and saved state deleted.
    void Detach() override;

    // Saved -> Live: creates the "GameObject" object and one object per saved class found in the
    // loaded assemblies (others are dropped), writes their saved fields, deletes the saved state.
    // Nothing when an instance list exists already.
    void InstantiateScripts();
    // Live -> Saved (the objects are released); Empty -> Saved with no classes.
    void SaveScriptState();
    // The live objects' public field values, per class name (first instance of a name wins).
    std::unique_ptr<std::vector<SavedScript>> ScriptFieldsToJson() const;

    MonoObject* GameObject() const { return gameObject.Object(); }

    ScriptHandle gameObject;
    bool started = false;
    std::unique_ptr<std::vector<ScriptInstance>> instances;
    std::unique_ptr<std::vector<SavedScript>> savedState;

private:
    void ReleaseScripts();
};
