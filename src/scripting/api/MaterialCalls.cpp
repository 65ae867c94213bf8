// The natives of the C# class Material. Each acts on material `index` of the entity's
// Component_Material: an entity that is not living or has no material list, an index outside the
// list or a non-finite value does nothing. The uniform and cut-off calls make the entity's own
// copies of its materials first; the diffuse call changes the shared material asset.
#include <cmath>

#include <mono/metadata/object.h>

#include "engine/AssetRoots.h"
#include "render/Material.h"
#include "render/MaterialManager.h"
#include "scene/Component_Material.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

bool IsFiniteValue(float v) { return std::isfinite(v); }
bool IsFiniteValue(std::int32_t) { return true; }
bool IsFiniteValue(const Vector2& v) { return IsFinite(v); }
bool IsFiniteValue(const Vector3& v) { return IsFinite(v); }
bool IsFiniteValue(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// The entity's material list when `index` names one of its materials; null otherwise.
Component_Material* FindMaterials(Entity entity, std::int32_t index) {
    Component_Material* materials = FindForScript<Component_Material>(entity);
    if (materials == nullptr || index < 0 || static_cast<std::size_t>(index) >= materials->materials.size()) return nullptr;
    return materials;
}

// The entity's own copy of material `index`, made with all its copies when they do not exist yet.
Material* OwnMaterial(Component_Material& materials, std::int32_t index) {
    EnsureMaterialInstances(materials);
    const auto i = static_cast<std::size_t>(index);
    return i < materials.instances.size() ? materials.instances[i].get() : nullptr;
}

template <class T>
void SetUniform(Entity entity, std::int32_t index, MonoString* name, const T& value) {
    Component_Material* materials = FindMaterials(entity, index);
    if (materials == nullptr || !IsFiniteValue(value)) return;
    if (Material* material = OwnMaterial(*materials, index)) material->SetUniform(FromMonoString(name), value);
}

void Internal_Material_UpdateTextureDiffuse(Entity entity, std::int32_t index, MonoString* texture) {
    Component_Material* materials = FindMaterials(entity, index);
    if (materials == nullptr) return;
    Material* shared = materials->materials[static_cast<std::size_t>(index)].GetAsset();
    if (shared == nullptr) return;
    const Corvath::AssetUUID found = GameAssetManager.Store<AssetTypes::Texture>().FindUUIDByName(FromMonoString(texture));
    if (found != shared->Diffuse().GetUUID()) shared->Diffuse() = found;
}

void Internal_Material_UpdateCutOff(Entity entity, std::int32_t index, float value) {
    Component_Material* materials = FindMaterials(entity, index);
    if (materials == nullptr || !std::isfinite(value)) return;
    EnsureMaterialInstances(*materials);
    if (static_cast<std::size_t>(index) < materials->cutoffs.size()) materials->cutoffs[static_cast<std::size_t>(index)] = value;
}

void Internal_Material_UpdateUniform(Entity entity, std::int32_t index, MonoString* name, float value) {
    SetUniform(entity, index, name, value);
}
void Internal_Material_UpdateUniformInt(Entity entity, std::int32_t index, MonoString* name, std::int32_t value) {
    SetUniform(entity, index, name, value);
}
void Internal_Material_UpdateUniformVec2(Entity entity, std::int32_t index, MonoString* name, Vector2 value) {
    SetUniform(entity, index, name, value);
}
void Internal_Material_UpdateUniformVec3(Entity entity, std::int32_t index, MonoString* name, const Vector3* value) {
    if (value != nullptr) SetUniform(entity, index, name, *value);
}
void Internal_Material_UpdateUniformVec4(Entity entity, std::int32_t index, MonoString* name, const Vector4* value) {
    if (value != nullptr) SetUniform(entity, index, name, *value);
}

} // namespace

void RegisterMaterialCalls() {
    WithScriptClass("Material", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_Material_UpdateTextureDiffuse);
        ENGINE_NATIVE(c, Internal_Material_UpdateCutOff);
        ENGINE_NATIVE(c, Internal_Material_UpdateUniform);
        ENGINE_NATIVE(c, Internal_Material_UpdateUniformInt);
        ENGINE_NATIVE(c, Internal_Material_UpdateUniformVec2);
        ENGINE_NATIVE(c, Internal_Material_UpdateUniformVec3);
        ENGINE_NATIVE(c, Internal_Material_UpdateUniformVec4);
    });
}
