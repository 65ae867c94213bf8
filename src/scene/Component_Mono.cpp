/*
 * Moves an entity's C# scripts between saved JSON values and live Mono objects. FromJson fills
 * savedState, InstantiateScripts builds objects from it and then drops it, and SaveScriptState
 * reads the fields back and releases the objects. Whether savedState and instances are null tells
 * which state the component is in, so these steps test or reset them before doing their work.
 * ToJson and CopyFrom are built on the same conversions.
 */
#include "scene/Component_Mono.h"

#include <unordered_set>

#include "core/Json.h"
#include "core/Limits.h"

#include "scripting/mono/MonoClass.h"
#include "scripting/MonoSystem.h"
#include "scripting/ScriptFields.h"
#include "scripting/mono/ScriptRuntime.h"

namespace {

// A new object of the class in the script domain, constructed with the entity id when the class has
// a one-parameter constructor.
MonoObject* CreateScriptObject(const Kestrune::MonoClass& scriptClass, Entity entity) {
    MonoDomain* domain = ScriptRuntime::Instance().ScriptDomain();
    if (!domain) return nullptr;
    MonoObject* object = mono_object_new(domain, scriptClass.handle);
    if (!object) return nullptr;
    // Mono takes a value-type argument as a pointer to the value, so the array holds the address
    // of the local entity id.
    void* args[] = {&entity};
    scriptClass.Invoke(".ctor", object, args, 1);
    return object;
}

const SavedScript* FindSaved(const std::vector<SavedScript>& saved, const std::string& className) {
    for (const SavedScript& entry : saved)
        if (entry.className == className) return &entry;
    return nullptr;
}

} // namespace

Component_Mono& Component_Mono::operator=(Component_Mono&& source) noexcept {
    // Without this test a self-move would release the very scripts it is about to take over.
    if (this == &source) return *this;
    ReleaseScripts();
    Component::operator=(source);
    gameObject = std::move(source.gameObject);
    started = source.started;
    instances = std::move(source.instances);
    savedState = std::move(source.savedState);
    // The moved-from unique_ptrs are null already, but a bool is merely copied by the assignment
    // above, so the source's flag is cleared by hand.
    source.started = false;
    return *this;
}

void Component_Mono::ReleaseScripts() {
    gameObject.Release();
    instances.reset();
    savedState.reset();
}

void Component_Mono::ToJson(Json::Value& object) const {
    // Writing saves the live field values first; the saved state is the component's own business,
    // so the writer may change it.
    if (instances && !savedState) const_cast<Component_Mono*>(this)->SaveScriptState();
    Component::ToJson(object);
    // Stays null when no class is saved; FromJson reads that back as an empty saved list.
    Json::Value all;
    for (const SavedScript& entry : savedState ? *savedState : std::vector<SavedScript>()) {
        // Values that are not an object are replaced by an empty one, so that the class name can
        // be added as a key.
        Json::Value values = entry.values.isObject() ? entry.values : Json::Value(Json::objectValue);
        values["className"] = entry.className;
        all.append(values);
    }
    object["allClass"] = all;
}

void Component_Mono::FromJson(const Json::Value& object) {
    ReleaseScripts();
    Component::FromJson(object);
    // Created before the array check, so a component without "allClass" still counts as Saved, and
    // InstantiateScripts goes on to make its "GameObject" object.
    savedState = std::make_unique<std::vector<SavedScript>>();
    const Json::Value& all = object["allClass"];
    if (!all.isArray()) return;
    const Json::ArrayIndex count = BoundedCount(all, Limits::MaxScriptClassesPerEntity, "script component \"allClass\"");
    std::unordered_set<std::string> seen;  // the first entry of a class wins
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& element = all[i];
        if (!element.isObject()) continue;  // a value that is not an object names no class
        Json::Value values = element;
        const Json::Value& name = values["className"];
        // Taken as a copy, since removeMember below destroys the value that name refers to. A
        // missing key was inserted as null by the lookup above, converts to "" and is removed
        // again.
        const std::string className = name.isConvertibleTo(Json::stringValue) ? name.asString() : std::string();
        values.removeMember("className");
        if (!seen.insert(className).second) continue;
        savedState->push_back(SavedScript{className, std::move(values), {}});
    }
}

void Component_Mono::CopyFrom(Component& source) {
    Component_Mono& from = SourceAs<Component_Mono>(source);
    Component::CopyFrom(source);
    if (&from == this) return;
    // Saved state is preferred to live objects. For a live source the fields are read through
    // ScriptFieldsToJson and not SaveScriptState, which would release the source's objects.
    if (from.savedState) {
        savedState = std::make_unique<std::vector<SavedScript>>(*from.savedState);
    } else if (from.instances) {
        savedState = from.ScriptFieldsToJson();
    }
    // Returns at once if this component already has an instance list; the copied state then stays
    // in savedState beside the old objects.
    InstantiateScripts();
}

void Component_Mono::Detach() {
    Component::Detach();
    started = false;
    ReleaseScripts();
}

void Component_Mono::InstantiateScripts() {
    if (instances) return;
    // Set before savedState is tested, so an Empty component becomes Live with an empty list and
    // later calls return early.
    instances = std::make_unique<std::vector<ScriptInstance>>();
    if (!savedState) return;
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    if (!gameObject) {
        if (const auto gameObjectClass = runtime.FindScriptClass("GameObject"))
            gameObject = ScriptHandle(CreateScriptObject(*gameObjectClass, owner));
    }
    for (const SavedScript& saved : *savedState) {
        const std::shared_ptr<Kestrune::MonoClass> scriptClass = runtime.FindScriptClass(saved.className);
        if (!scriptClass) continue;
        MonoObject* object = CreateScriptObject(*scriptClass, owner);
        if (!object) continue;
        // The handle pins the object before any field is written, so the raw pointer used below
        // stays valid even if a write sets off a garbage collection.
        ScriptInstance instance{saved.className, scriptClass, ScriptHandle(object), saved.serialisedNames};
        if (saved.values.isObject()) {
            for (const std::string& member : saved.values.getMemberNames()) {
                // Saved values overwrite what the constructor set. A saved name the class does not
                // have is ignored, and a field with no saved value keeps its constructed one.
                const auto field = scriptClass->fields.find(member);
                if (field != scriptClass->fields.end()) ScriptFieldFromJson(saved.values[member], object, *field->second);
            }
        }
        instances->push_back(std::move(instance));
    }
    // Must go once the objects exist: SaveScriptState and ToJson take an existing savedState as
    // current and would not read the live fields.
    savedState.reset();
}

std::unique_ptr<std::vector<SavedScript>> Component_Mono::ScriptFieldsToJson() const {
    auto saved = std::make_unique<std::vector<SavedScript>>();
    if (!instances) return saved;
    for (const ScriptInstance& instance : *instances) {
        const std::shared_ptr<Kestrune::MonoClass> scriptClass = instance.scriptClass.lock();
        // The class is held weakly, so it may be gone by now; such an instance is left out of the
        // result.
        if (!scriptClass || !scriptClass->valid || !instance.object) continue;
        if (FindSaved(*saved, instance.className)) continue;
        Json::Value values(Json::objectValue);
        for (const auto& [name, field] : scriptClass->fields) {
            // Static fields belong to the class and not to this object, so they are left out along
            // with non-public fields and unsupported kinds.
            if (!field->IsPublic() || !field->IsInstanceField() ||
                field->kind == static_cast<std::int32_t>(ScriptFieldKind::Unsupported))
                continue;
            values[name] = ScriptFieldToJson(instance.object.Object(), *field);
        }
        saved->push_back(SavedScript{instance.className, std::move(values), instance.serialisedNames});
    }
    return saved;
}

void Component_Mono::SaveScriptState() {
    if (savedState) return;
    if (!instances) {
        savedState = std::make_unique<std::vector<SavedScript>>();
        return;
    }
    gameObject.Release();
    savedState = ScriptFieldsToJson();
    // Released only after ScriptFieldsToJson has read the field values out of these objects.
    instances.reset();
}
