#include "scene/Component_Material.h"

#include "core/Json.h"
#include "core/Limits.h"
#include "render/Material.h"
#include "scene/Component_ModelRenderer.h"

Component_Material::~Component_Material() = default;

void Component_Material::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["size"] = static_cast<Json::UInt>(materials.size());
    Json::Value names;  // null when empty
    for (const auto& handle : materials) names.append(Corvath::WriteAssetUUID(handle.GetUUID()));
    object["names"] = names;
}

void Component_Material::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    const Json::Value& names = object["names"];
    const Json::ArrayIndex count = BoundedCount(names, Limits::MaxMaterialsPerEntity, "material component \"names\"");
    for (Json::ArrayIndex i = 0; i < count; ++i) materials.emplace_back(Corvath::ReadAssetUUID(names[i]));
}

void Component_Material::SetEntity(Entity entity) {
    owner = entity;
    if (Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity)) renderer->material = this;
}

void Component_Material::CopyFrom(Component& source) {
    Component_Material& from = SourceAs<Component_Material>(source);
    Component::CopyFrom(source);
    if (&from == this) return;
    materials.resize(from.materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) materials[i] = from.materials[i];
}

void Component_Material::Detach() {
    owner = NoEntity;
    materials.clear();
    instances.clear();
    cutoffs.clear();
    instancesMade = false;
}
