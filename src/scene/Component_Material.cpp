/*
 * Stores an entity's material list as asset ids, restores it, and ties it to the entity's model
 * renderer. Write, Read and Copy handle only the material handles, not the instances made from
 * them. SetEntity here and in the model renderer each look for the other component, so the link is
 * made whichever of the two is attached first.
 */
#include "scene/Component_Material.h"

#include "core/Json.h"
#include "core/Limits.h"
#include "render/Material.h"
#include "scene/Component_ModelRenderer.h"

// Defined here because the header only forward-declares Material, while destroying the handles may
// need the full type.
Component_Material::~Component_Material() = default;

void Component_Material::MaterialNames::Write(const Component_Material& c, Json::Value& object) {
    object["size"] = static_cast<Json::UInt>(c.materials.size());
    Json::Value names;  // null when empty
    for (const auto& handle : c.materials) names.append(Corvath::WriteAssetUUID(handle.GetUUID()));
    object["names"] = names;
}

void Component_Material::MaterialNames::Read(Component_Material& c, const Json::Value& object) {
    const Json::Value& names = ReadJsonArray(object, "names");
    const Json::ArrayIndex count = BoundedCount(names, Limits::MaxMaterialsPerEntity, "material component \"names\"");
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const JsonFieldScope entry("\"names\" entry " + std::to_string(i));
        c.materials.emplace_back(Corvath::ReadAssetUUID(names[i]));
    }
}

void Component_Material::MaterialNames::Copy(Component_Material& to, const Component_Material& from) {
    to.materials.resize(from.materials.size());
    for (std::size_t i = 0; i < to.materials.size(); ++i) to.materials[i] = from.materials[i];
}

void Component_Material::SetEntity(Entity entity) {
    owner = entity;
    // The renderer holds a raw pointer to this component and does not own it.
    if (Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity)) renderer->material = this;
}

void Component_Material::Detach() {
    owner = NoEntity;
    materials.clear();
    instances.clear();
    cutoffs.clear();
    instancesMade = false;
}
