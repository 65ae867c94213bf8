#include "scene/ComponentFactory.h"

#include <string>

#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"

namespace {

struct FactoryEntry {
    const char* name;
    std::unique_ptr<Component> (*make)();
};

template <class T>
constexpr FactoryEntry Entry(const char* name = T::TypeNameValue) {
    return {name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); }};
}

const FactoryEntry Table[] = {
    Entry<Component_Transform>(),
    Entry<Component_ModelRenderer>(),
    Entry<Component_Material>(),
    Entry<Component_Light>(),
    Entry<Component_Rigidbody>(),
    Entry<Component_AABBCollider>(),
    Entry<Component_CircleCollider>(),
    Entry<Component_Animator>(),
    Entry<Component_Mono>(),
    Entry<Component_Camera>(),
    Entry<Component_UI>(),
    Entry<Component_Emitter>(),
    Entry<Component_Quorvel>(),
    Entry<Component_AudioListener>(),
    Entry<Component_AudioSource>(),
    Entry<Component_ReflectionProbe>(),
    Entry<Component_Emitter>("Component_Instant_Emitter"),
};
} // namespace

std::unique_ptr<Component> CreateComponentFromJson(const Json::Value& object) {
    const std::string name = object.isObject() ? object["type-name"].asString() : std::string();
    for (const FactoryEntry& entry : Table) {
        if (name != entry.name) continue;
        std::unique_ptr<Component> component = entry.make();
        component->FromJson(object);
        return component;
    }
    AssertFail("Component type not found! (\"type-name\": \"" + QuoteForLog(name) + "\")");
}
