#include "render/Material.h"

#include <GL/glew.h>

#include <fstream>

#include "core/Json.h"
#include "core/Limits.h"
#include "render/EngineShaders.h"
#include "render/Uploadable.h"

namespace {

template <class T>
bool Holds(const Uniform::Value& v) {
    return std::holds_alternative<T>(v);
}

// The zero value written for an empty (or mismatched) uniform of a type, under its key.
void WriteEmptyValue(std::int32_t type, Json::Value& slot) {
    switch (type) {
    case GL_BOOL: slot["bool"] = 0; break;
    case GL_INT: slot["int"] = 0; break;
    case GL_FLOAT: slot["float"] = 0.0; break;
    case GL_FLOAT_VEC2: slot["vec2"] = WriteVector2(Vector2{}); break;
    case GL_FLOAT_VEC3: slot["vec3"] = WriteVector3(Vector3{}); break;
    case GL_FLOAT_VEC4: slot["vec4"] = WriteVector4(Vector4{}); break;
    case GL_SAMPLER_2D: slot["textureData"] = Corvath::WriteAssetUUID(0); break;
    default: break;
    }
}

} // namespace

bool Uniform::ValueMatchesType() const {
    switch (type) {
    case GL_BOOL: return Holds<bool>(value);
    case GL_INT: return Holds<std::int32_t>(value);
    case GL_FLOAT: return Holds<float>(value);
    case GL_FLOAT_VEC2: return Holds<Vector2>(value);
    case GL_FLOAT_VEC3: return Holds<Vector3>(value);
    case GL_FLOAT_VEC4: return Holds<Vector4>(value);
    case GL_SAMPLER_2D: return Holds<TextureHandle>(value);
    default: return false;
    }
}

const Shader* Material::LoadedShader() const {
    return UsableShader(shader);
}

void Material::FromJson(const Json::Value& object) {
    Diffuse() = Corvath::ReadAssetUUID(object["StringTextureDiffuse"]);
    shader = Corvath::ReadAssetUUID(object["shader"]);
    doublesided = object["shader_doublesided"].asBool();
    transparency = object["shader_transparency"].asBool();
    specularIntensity = object["specularIntensity"].asFloat();
    shininess = object["shininess"].asFloat();
    tiling_x_detail = object["tiling_x_detail"].asFloat();
    tiling_y_detail = object["tiling_y_detail"].asFloat();
    diffuseColour = ReadVector3(object["diffuseColour"]);
    slotSize = object["slotSize"].asUInt();
    ReadSlots(object["slots"]);
    if (LoadedShader() != nullptr) SyncUniformsWithShader();
    loaded = true;
}

void Material::ReadSlots(const Json::Value& slots) {
    uniforms.clear();
    // Elements past the end of the array are null: the first of them adds the entry named "" (type
    // 0, no value) and every later one repeats that name, so reading stops after it.
    const std::uint64_t present = BoundedCount(slots, Limits::MaxMaterialSlots, "material \"slots\"");
    const std::uint64_t count = slotSize < present + 1 ? slotSize : present + 1;
    const Json::Value null;
    for (std::uint64_t i = 0; i < count; ++i) {
        const Json::Value& slot = i < present ? slots[static_cast<Json::ArrayIndex>(i)] : null;
        Uniform u;
        u.type = slot["type"].asInt();
        const std::string name = slot["name"].asString();
        switch (u.type) {
        case GL_BOOL:
            if (!slot["bool"].isNull()) u.value = slot["bool"].asBool();
            break;
        case GL_INT:
            if (!slot["int"].isNull()) u.value = static_cast<std::int32_t>(slot["int"].asInt());
            break;
        case GL_FLOAT:
            if (!slot["float"].isNull()) u.value = slot["float"].asFloat();
            break;
        case GL_FLOAT_VEC2:
            if (!slot["vec2"].isNull()) u.value = ReadVector2(slot["vec2"]);
            break;
        case GL_FLOAT_VEC3:
            if (!slot["vec3"].isNull()) u.value = ReadVector3(slot["vec3"]);
            break;
        case GL_FLOAT_VEC4:
            if (!slot["vec4"].isNull()) u.value = ReadVector4(slot["vec4"]);
            break;
        case GL_SAMPLER_2D: u.value = TextureHandle(Corvath::ReadAssetUUID(slot["textureData"])); break;
        default: break;
        }
        uniforms.emplace(name, std::move(u));
    }
}

// Only the counts decide: equal counts change nothing; fewer material uniforms than active ones
// adds the missing active uniforms (0.0 for floats, an empty texture for samplers, no value for
// the rest); more removes the material uniforms the shader lacks.
void Material::SyncUniformsWithShader() {
    const Shader* s = LoadedShader();
    if (s == nullptr) return;
    const auto& active = s->ActiveUniforms();
    if (uniforms.size() == active.size()) return;
    if (uniforms.size() < active.size()) {
        for (const auto& [name, info] : active) {
            if (uniforms.count(name) != 0) continue;
            Uniform u;
            u.type = static_cast<std::int32_t>(info.type);
            if (info.type == GL_FLOAT)
                u.value = 0.0f;
            else if (info.type == GL_SAMPLER_2D)
                u.value = TextureHandle();
            uniforms.emplace(name, std::move(u));
        }
    } else {
        for (auto it = uniforms.begin(); it != uniforms.end();)
            it = active.count(it->first) == 0 ? uniforms.erase(it) : std::next(it);
    }
    slotSize = uniforms.size();
}

void Material::ResetShaderDefaults() const {
    if (const Shader* s = LoadedShader()) ResetShaderDefaults(*s);
}

void Material::ResetShaderDefaults(const Shader& program) const {
    if (LoadedShader() == nullptr) return;
    const UniformLocations& u = program.Uniforms();
    glUniform1f(u.effect_x, 0.0f);
    glUniform1f(u.effect_y, 0.0f);
    glUniform1f(u.tiling_x, 1.0f);
    glUniform1f(u.tiling_y, 1.0f);
}

void Material::Bind() {
    if (const Shader* s = LoadedShader()) Bind(*s);
}

void Material::Bind(const Shader& program) {
    if (LoadedShader() == nullptr) return;
    const Shader* s = &program;
    GLint unit = 1;
    for (const auto& [name, u] : uniforms) {
        if (!u.HasValue() || !u.ValueMatchesType()) continue;
        const ActiveUniform* active = s->FindActive(name);
        if (active == nullptr) continue;
        const GLint location = active->location;
        switch (u.type) {
        case GL_SAMPLER_2D: {
            const Texture* texture = std::get<TextureHandle>(u.value).GetAsset();
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->textureId : 0);
            glUniform1i(location, unit);
            ++unit;
            break;
        }
        case GL_FLOAT: SetUniformFloatChecked(location, std::get<float>(u.value)); break;
        case GL_INT: glUniform1i(location, std::get<std::int32_t>(u.value)); break;
        case GL_BOOL: glUniform1i(location, std::get<bool>(u.value) ? 1 : 0); break;
        case GL_FLOAT_VEC2: SetUniformVec2Checked(location, std::get<Vector2>(u.value)); break;
        case GL_FLOAT_VEC3: SetUniformVec3Checked(location, std::get<Vector3>(u.value)); break;
        case GL_FLOAT_VEC4: SetUniformVec4Checked(location, std::get<Vector4>(u.value)); break;
        default: break;
        }
    }
    const auto it = uniforms.find("theTexture");
    if (it != uniforms.end() && Holds<TextureHandle>(it->second.value)) {
        const TextureHandle& texture = std::get<TextureHandle>(it->second.value);
        if (texture.IsBound() && texture.GetUUID() != Diffuse().GetUUID()) Diffuse() = texture;
    }
}

void Material::SetUniform(const std::string& name, const Uniform::Value& value) {
    if (Holds<std::monostate>(value)) return;
    const auto it = uniforms.find(name);
    if (it == uniforms.end()) return;
    it->second.value = value;
}

void Material::ToJson(Json::Value& object) const {
    object["StringTextureDiffuse"] = Diffuse().ToJson();
    object["shader"] = shader.ToJson();
    object["shader_doublesided"] = doublesided;
    object["shader_transparency"] = transparency;
    object["specularIntensity"] = static_cast<double>(specularIntensity);
    object["shininess"] = static_cast<double>(shininess);
    object["tiling_x_detail"] = static_cast<double>(tiling_x_detail);
    object["tiling_y_detail"] = static_cast<double>(tiling_y_detail);
    object["diffuseColour"] = WriteVector3(diffuseColour);
    if (!uniforms.empty()) {
        object["slots"] = WriteSlots();
        object["slotSize"] = static_cast<Json::UInt64>(uniforms.size());
    } else {
        object["slotSize"] = 0u;
    }
}

Json::Value Material::WriteSlots() const {
    Json::Value slots(Json::arrayValue);
    for (const auto& [name, u] : uniforms) {
        Json::Value slot;
        slot["type"] = u.type;
        if (!u.HasValue() || !u.ValueMatchesType()) {
            WriteEmptyValue(u.type, slot);
        } else {
            switch (u.type) {
            case GL_BOOL: slot["bool"] = std::get<bool>(u.value); break;
            case GL_INT: slot["int"] = std::get<std::int32_t>(u.value); break;
            case GL_FLOAT: slot["float"] = static_cast<double>(std::get<float>(u.value)); break;
            case GL_FLOAT_VEC2: slot["vec2"] = WriteVector2(std::get<Vector2>(u.value)); break;
            case GL_FLOAT_VEC3: slot["vec3"] = WriteVector3(std::get<Vector3>(u.value)); break;
            case GL_FLOAT_VEC4: slot["vec4"] = WriteVector4(std::get<Vector4>(u.value)); break;
            case GL_SAMPLER_2D: slot["textureData"] = std::get<TextureHandle>(u.value).ToJson(); break;
            default: break;
            }
        }
        slot["name"] = name;
        slots.append(slot);
    }
    return slots;
}

Material MaterialIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                 const Json::Value&) {
    const Json::Value object = ParseJsonFile(fullPath.string(), relativePath.generic_string());
    Material material;
    material.FromJson(object);
    return material;
}

void MaterialIOHandler::Save(const std::filesystem::path& fullPath, const std::filesystem::path&,
                             const Material& material, Json::Value&) {
    Json::Value object;
    material.ToJson(object);
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    WriteJsonStream(object, out);
}
