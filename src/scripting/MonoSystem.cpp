#include "scripting/MonoSystem.h"

#include "core/Log.h"
#include "ecs/ECS.h"
#include "ecs/EntityRef.h"
#include "scene/Component_Mono.h"
#include "scene/EntityLabel.h"
#include "scripting/mono/ScriptRuntime.h"

namespace {

// An entity seen before a call into C#. The call may destroy it (a map reload destroys every
// entity), and a later creation may hand its id out again: the entity's own script component is
// found again only while the same entity still lives.
class WatchedEntity {
public:
    explicit WatchedEntity(Entity entity) : entity_(EntityRef::To(entity)) {}

    Component_Mono* Scripts() const {
        if (!entity_.IsLiving()) return nullptr;
        Component_Mono* scripts = TryGetComponent<Component_Mono>(entity_.id);
        return scripts && scripts->instances ? scripts : nullptr;
    }

private:
    EntityRef entity_;
};

// Delivers one event method with the other entity to each script that has it with one parameter.
void DispatchEvent(Entity entity, Entity other, const char* method) {
    if (!IsLivingEntity(entity)) return;
    const WatchedEntity watched(entity);
    Component_Mono* scripts = watched.Scripts();
    if (!scripts) return;
    const std::string name = method;
    // A script may spawn entities from its callback, which moves components, or reload the map,
    // which destroys the entity: find the list afresh after each call.
    for (std::size_t i = 0; i < scripts->instances->size(); ++i) {
        const ScriptInstance& instance = (*scripts->instances)[i];
        const std::shared_ptr<Kestrune::MonoClass> scriptClass = instance.scriptClass.lock();
        if (!scriptClass || !instance.object) continue;
        Entity argument = other;
        void* args[] = {&argument};
        scriptClass->Invoke(name, instance.object.Object(), args, 1);
        scripts = watched.Scripts();
        if (!scripts) return;
    }
}

// The C# class of the per-frame calls and of the removal notices (built once: the notice goes out
// for every removed entity).
const std::string& ScriptListClass() {
    static const std::string name = "GOList";
    return name;
}

} // namespace

void InvokeObjectList(const char* method) {
    if (const auto list = ScriptRuntime::Instance().FindScriptClass(ScriptListClass())) list->InvokeStatic(method);
}

void NotifyScriptRemoval(Entity entity) {
    if (ScriptRuntime::LiveDomainGeneration() == 0) return;  // no script domain: no class to tell
    if (const auto list = ScriptRuntime::Instance().FindScriptClass(ScriptListClass())) {
        Entity argument = entity;
        void* args[] = {&argument};
        list->Invoke("RemoveGameObject", nullptr, args, 1);
    }
}

void MonoSystem::Init() {
    System_Base::Init();
    EntityRemovalListener = NotifyScriptRemoval;
}

void MonoSystem::OnEntityAdded(Entity entity) {
    Component_Mono* scripts = TryGetComponent<Component_Mono>(entity);
    if (!scripts) return;
    scripts->InstantiateScripts();
    if (scripts->started) return;
    scripts->started = true;
    const WatchedEntity watched(entity);
    for (std::size_t i = 0; i < scripts->instances->size(); ++i) {
        const ScriptInstance& instance = (*scripts->instances)[i];
        if (const auto scriptClass = instance.scriptClass.lock())
            scriptClass->Invoke("Start", instance.object.Object(), nullptr, 0);
        // "Start" may spawn entities, which can move this component, or reload the map.
        scripts = watched.Scripts();
        if (!scripts) return;
    }
}

void MonoSystem::Update() { InvokeObjectList("UpdateAll"); }

void MonoSystem::FixedUpdate() { InvokeObjectList("FixedUpdateAll"); }

void MonoSystem::StartAllScripts() { InvokeObjectList("StartAll"); }

void MonoSystem::OnTriggerEnter(Entity entity, Entity other) { DispatchEvent(entity, other, "OnTriggerEnter"); }
void MonoSystem::OnTriggerUpdate(Entity entity, Entity other) { DispatchEvent(entity, other, "OnTriggerUpdate"); }
void MonoSystem::OnTriggerExit(Entity entity, Entity other) { DispatchEvent(entity, other, "OnTriggerExit"); }
void MonoSystem::OnCollision(Entity entity, Entity other) { DispatchEvent(entity, other, "OnCollision"); }
bool MonoSystem::HasScripts() const { return ECS::Components().GetArray<Component_Mono>().Size() > 0; }

void InvokeScriptMethod(Entity entity, const std::string& className, const std::string& method, const std::string& asset) {
    // Reports the mistake once per file, kind, class and method; `why` builds the reason.
    const auto skip = [&](const char* kind, auto why) {
        // Met again for every call: the key is built without allocating once its buffer has grown.
        static std::string key;  // main thread only
        key.assign("script call ").append(kind).append("\n").append(asset).append("\n").append(className).append("\n").append(method);
        if (!Debug::FirstReport(key)) return;
        Debug::Warn((asset.empty() ? std::string() : asset + ": ") + "call of C# \"" + QuoteForLog(className) + "\".\"" +
                    QuoteForLog(method) + "\" skipped: " + why());
    };
    const std::shared_ptr<Kestrune::MonoClass> named = ScriptRuntime::Instance().FindScriptClass(className);
    if (!named) {
        skip("class", [] { return std::string("no loaded assembly has the class"); });
        return;
    }
    if (!named->FindMethod(method, 0)) {
        skip("method", [] { return std::string("the class has no method of that name without parameters"); });
        return;
    }
    if (entity == NoEntity) {
        named->InvokeStatic(method);
        return;
    }
    Component_Mono* scripts = TryGetComponent<Component_Mono>(entity);
    if (scripts && scripts->instances) {
        for (const ScriptInstance& instance : *scripts->instances) {
            const auto own = instance.scriptClass.lock();
            const bool fits = instance.className == className ||
                              (own && mono_class_is_subclass_of(own->handle, named->handle, true));
            if (!fits) continue;
            named->Invoke(method, instance.object.Object(), nullptr, 0);
            return;
        }
    }
    skip("script", [&] {
        return EntityLabel(entity) + " has no script of the class (the first entity met; others without one are skipped too)";
    });
}
