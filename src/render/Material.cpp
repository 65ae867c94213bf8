#include "render/Material.h"

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <variant>

#include "core/Json.h"
#include "core/Limits.h"
#include "render/EngineShaders.h"
#include "render/Uploadable.h"

namespace {

template <class T>
bool Holds(const Uniform::Value& v) {
    return std::holds_alternative<T>(v);
}

// The kinds of value a uniform holds: each read from its key in a ".matj" slot, written back in the
// same form, and uploaded to a location of the current program (a sampler binds its texture on the
// next unit of the material's run). The pointer argument only picks the kind; std::visit also needs
// the empty value's forms, which no kind uses.
bool ReadValue(const Json::Value& v, bool*) { return JsonBool(v, {}); }
std::int32_t ReadValue(const Json::Value& v, std::int32_t*) { return JsonNumber<std::int32_t>(v, {}); }
float ReadValue(const Json::Value& v, float*) { return JsonNumber<float>(v, {}); }
Vector2 ReadValue(const Json::Value& v, Vector2*) { return ReadVector2(v); }
Vector3 ReadValue(const Json::Value& v, Vector3*) { return ReadVector3(v); }
Vector4 ReadValue(const Json::Value& v, Vector4*) { return ReadVector4(v); }
TextureHandle ReadValue(const Json::Value& v, TextureHandle*) { return TextureHandle(Corvath::ReadAssetUUID(v)); }

Json::Value WriteValue(std::monostate) { return Json::Value(); }
Json::Value WriteValue(bool b) { return b; }
Json::Value WriteValue(std::int32_t i) { return i; }
Json::Value WriteValue(float f) { return static_cast<double>(f); }
Json::Value WriteValue(const Vector2& v) { return WriteVector2(v); }
Json::Value WriteValue(const Vector3& v) { return WriteVector3(v); }
Json::Value WriteValue(const Vector4& v) { return WriteVector4(v); }
Json::Value WriteValue(const TextureHandle& t) { return t.ToJson(); }

void UploadValue(GLint, std::monostate, GLint&) {}
void UploadValue(GLint location, bool b, GLint&) { glUniform1i(location, b ? 1 : 0); }
void UploadValue(GLint location, std::int32_t i, GLint&) { glUniform1i(location, i); }
void UploadValue(GLint location, float f, GLint&) { SetUniformFloatChecked(location, f); }
void UploadValue(GLint location, const Vector2& v, GLint&) { SetUniformVec2Checked(location, v); }
void UploadValue(GLint location, const Vector3& v, GLint&) { SetUniformVec3Checked(location, v); }
void UploadValue(GLint location, const Vector4& v, GLint&) { SetUniformVec4Checked(location, v); }
void UploadValue(GLint location, const TextureHandle& t, GLint& unit) {
    const Texture* texture = t.GetAsset();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->textureId : 0);
    glUniform1i(location, unit);
    ++unit;
}

// Where a uniform without a value gets one: never, or the zero value of its kind.
enum class Absent : bool { Empty, Zero };

// One GL uniform type a material holds a value of.
struct UniformKind {
    std::int32_t type;                           // the GL type enum
    const char* key;                             // the value's key in a slot
    std::size_t alternative;                     // the Uniform::Value alternative of the type
    Uniform::Value (*read)(const Json::Value&);  // the value under the key
    Uniform::Value (*zero)();
    Absent nullInSlot;                           // the slot's key is absent or null
    Absent addedBySync;                          // the shader has the uniform and the material not
    Json::Value (*writeEmpty)();                 // written for an empty or mismatched value
};

template <class T, class... Alternatives>
constexpr std::size_t AlternativeOf(const std::variant<Alternatives...>*) {
    constexpr bool same[] = {std::is_same_v<T, Alternatives>...};
    for (std::size_t i = 0; i < sizeof...(Alternatives); ++i)
        if (same[i]) return i;
    return sizeof...(Alternatives);
}

template <class T>
Json::Value WriteZero() {
    return WriteValue(T{});
}

template <class T>
constexpr UniformKind KindRow(GLenum type, const char* key, Absent nullInSlot, Absent addedBySync,
                              Json::Value (*writeEmpty)() = WriteZero<T>) {
    return {static_cast<std::int32_t>(type),
            key,
            AlternativeOf<T>(static_cast<const Uniform::Value*>(nullptr)),
            [](const Json::Value& v) { return Uniform::Value(ReadValue(v, static_cast<T*>(nullptr))); },
            [] { return Uniform::Value(T{}); },
            nullInSlot,
            addedBySync,
            writeEmpty};
}

// The kinds by GL type; a uniform of any other type never holds a value. An empty bool is written
// as the int 0.
constexpr UniformKind UniformKinds[] = {
    //                      GL type        key in a slot  null in a slot  added by a sync  written when empty
    KindRow<bool>(          GL_BOOL,       "bool",        Absent::Empty,  Absent::Empty,   WriteZero<std::int32_t>),
    KindRow<std::int32_t>(  GL_INT,        "int",         Absent::Empty,  Absent::Empty),
    KindRow<float>(         GL_FLOAT,      "float",       Absent::Empty,  Absent::Zero),
    KindRow<Vector2>(       GL_FLOAT_VEC2, "vec2",        Absent::Empty,  Absent::Empty),
    KindRow<Vector3>(       GL_FLOAT_VEC3, "vec3",        Absent::Empty,  Absent::Empty),
    KindRow<Vector4>(       GL_FLOAT_VEC4, "vec4",        Absent::Empty,  Absent::Empty),
    KindRow<TextureHandle>( GL_SAMPLER_2D, "textureData", Absent::Zero,   Absent::Zero),
};
constexpr std::size_t KindCount = std::size(UniformKinds);

// The row of each kind by the low five bits of its GL type, which tell the kinds apart; KindCount
// where no kind has those bits.
constexpr std::array<std::uint8_t, 32> KindByLowBits = [] {
    std::array<std::uint8_t, 32> rows{};
    for (std::uint8_t& row : rows) row = static_cast<std::uint8_t>(KindCount);
    for (std::size_t i = 0; i < KindCount; ++i) rows[UniformKinds[i].type & 31] = static_cast<std::uint8_t>(i);
    return rows;
}();
static_assert([] {
    for (std::size_t i = 0; i < KindCount; ++i)
        if (KindByLowBits[UniformKinds[i].type & 31] != i) return false;
    return true;
}(), "no two kinds share the low bits of their GL types");

const UniformKind* KindOf(std::int32_t type) {
    const std::size_t row = KindByLowBits[static_cast<std::uint32_t>(type) & 31];
    return row < KindCount && UniformKinds[row].type == type ? &UniformKinds[row] : nullptr;
}

} // namespace

bool Uniform::ValueMatchesType() const {
    const UniformKind* kind = KindOf(type);
    return kind != nullptr && value.index() == kind->alternative;
}

const Shader* Material::LoadedShader() const {
    return UsableShader(shader);
}

void Material::FromJson(const Json::Value& object) {
    Diffuse() = Corvath::ReadAssetUUID(object, "StringTextureDiffuse");
    shader = Corvath::ReadAssetUUID(object, "shader");
    doublesided = ReadJsonBool(object, "shader_doublesided");
    transparency = ReadJsonBool(object, "shader_transparency");
    specularIntensity = ReadJsonNumber<float>(object, "specularIntensity");
    shininess = ReadJsonNumber<float>(object, "shininess");
    tiling_x_detail = ReadJsonNumber<float>(object, "tiling_x_detail");
    tiling_y_detail = ReadJsonNumber<float>(object, "tiling_y_detail");
    ReadInField("\"diffuseColour\"", [&] { diffuseColour = ReadVector3(JsonMember(object, "diffuseColour")); });
    slotSize = ReadJsonNumber<std::uint32_t>(object, "slotSize");
    ReadSlots(ReadJsonArray(object, "slots"));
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
        const Json::Value& element = i < present ? slots[static_cast<Json::ArrayIndex>(i)] : null;
        Uniform u;
        std::string name;
        ReadInField("\"slots\" entry " + std::to_string(i), [&] {
            const Json::Value& slot = JsonObject(element, {});
            u.type = ReadJsonNumber<std::int32_t>(slot, "type");
            name = ReadJsonString(slot, "name");
            if (const UniformKind* kind = KindOf(u.type)) {
                const Json::Value& value = slot[kind->key];
                if (!value.isNull() || kind->nullInSlot == Absent::Zero)
                    ReadInField(std::string("\"") + kind->key + "\"", [&] { u.value = kind->read(value); });
            }
        });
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
            const UniformKind* kind = KindOf(u.type);
            if (kind != nullptr && kind->addedBySync == Absent::Zero) u.value = kind->zero();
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
        std::visit([&](const auto& value) { UploadValue(active->location, value, unit); }, u.value);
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
        if (const UniformKind* kind = KindOf(u.type))
            slot[kind->key] = u.HasValue() && u.ValueMatchesType()
                                  ? std::visit([](const auto& value) { return WriteValue(value); }, u.value)
                                  : kind->writeEmpty();
        slot["name"] = name;
        slots.append(slot);
    }
    return slots;
}

Material MaterialIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                 const Json::Value&) {
    const Json::Value object = ParseJsonObjectFile(fullPath.string(), relativePath.generic_string());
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
