// The native of the C# class GameObject: a child found by name. The entity is checked (in range,
// living, with a transform); a miss answers NoEntity.
#include <mono/metadata/object.h>

#include "ecs/Component_Transform.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

Entity Internal_GameObjectGetChildByName(Entity entity, MonoString* name) {
    const Component_Transform* t = FindTransform(entity);
    if (!t) return NoEntity;
    const std::string wanted = FromMonoString(name);
    for (const Entity child : t->children) {
        const Component_Transform* c = FindTransform(child);
        if (c && c->name == wanted) return child;
    }
    return NoEntity;
}

} // namespace

void RegisterGameObjectCalls() {
    WithScriptClass("GameObject", [](const Kestrune::MonoClass& c) { ENGINE_NATIVE(c, Internal_GameObjectGetChildByName); });
}
