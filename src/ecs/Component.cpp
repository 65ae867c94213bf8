/*
 * Moves a component's type name and active flag between JSON, its owning system and other
 * components. Names become pointers into one shared, mutex-guarded set. Copying pulls the source's
 * flag from its system and pushes it to the target's, while JSON reading changes only the
 * component itself.
 */
#include "ecs/Component.h"

#include <mutex>
#include <unordered_set>

#include "core/Json.h"
#include "core/Log.h"
#include "ecs/System_Base.h"

const std::string& InternTypeName(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_set<std::string> names;  // nodes never move: the strings stay put
    std::lock_guard<std::mutex> lock(mutex);
    // For a duplicate name emplace inserts nothing and yields the stored string, so equal names
    // share one address.
    return *names.emplace(name).first;
}

Component::Component(std::string_view typeName) : typeName_(&InternTypeName(typeName)) {}

Component::~Component() = default;

void Component::ToJson(Json::Value& object) const {
    object["type-name"] = *typeName_;
    object["isActive"] = isActive;
}

void Component::FromJson(const Json::Value& object) {
    SetTypeName(ReadJsonString(object, "type-name"));
    isActive = ReadJsonBool(object, "isActive");
}

void Component::PullActive() {
    if (System_Base* system = OwningSystem()) isActive = system->IsActive(owner);
}

void Component::PushActive() {
    if (System_Base* system = OwningSystem()) system->SetActive(owner, isActive);
}

void Component::SetEntity(Entity entity) { owner = entity; }

void Component::CopyFrom(Component& source) {
    // Must precede the flag's copy: a source holding a stale false whose system says true yields
    // true.
    if (source.owner != NoEntity) source.PullActive();
    if (&source != this) typeName_ = source.typeName_;
    isActive = source.isActive;
    if (owner != NoEntity) PushActive();
}

std::unique_ptr<Component> Component::Clone() {
    auto clone = std::make_unique<Component>(InternedName{typeName_});
    // The clone has no owner yet, so nothing is pushed to a system.
    clone->CopyFrom(*this);
    return clone;
}

void Component::Detach() { owner = NoEntity; }

void FailSourceType(const Component& source, const char* expected) {
    AssertFail("Cannot copy a \"" + source.TypeName() + "\" component onto a \"" + expected + "\" component");
}
