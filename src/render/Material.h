#pragma once
// A material: the shader a mesh or UI quad is drawn with, a diffuse texture, a few fixed surface
// values, and named uniform values uploaded by name to the shader. Materials are ".matj" assets
// (one JSON object each); per-entity and per-widget copies are made when scripts change one.
//
// Reading (FromJson, ReadSlots, SyncUniformsWithShader) may run on a load worker; Bind,
// ResetShaderDefaults and SetUniform run on the main thread with the material's program current.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include <json/value.h>

#include "assets/AssetIO.h"
#include "assets/AssetPointer.h"
#include "assets/Texture.h"
#include "core/Vector.h"
#include "render/Shader.h"

using TextureHandle = Corvath::AssetPointer<Texture>;

// One named uniform value. The GL type decides which kind of value belongs to it:
//   GL_BOOL bool, GL_INT int, GL_FLOAT float, GL_FLOAT_VEC2/3/4 Vector2/3/4, GL_SAMPLER_2D texture.
// A value of another kind (scripts may store any kind) is never uploaded and is written as empty.
struct Uniform {
    using Value = std::variant<std::monostate, bool, std::int32_t, float, Vector2, Vector3, Vector4, TextureHandle>;

    std::int32_t type = 0;  // the GL type enum
    Value value;            // monostate: empty

    bool HasValue() const { return !std::holds_alternative<std::monostate>(value); }
    // Whether the value's kind is the one that belongs to the GL type.
    bool ValueMatchesType() const;
};

inline constexpr int MaterialTextureSlots = 9;
inline constexpr int DiffuseTextureSlot = 1;

class Material {
public:
    std::uint64_t slotSize = 0;  // entries of "slots" to read; after a sync, the number of uniforms
    bool doublesided = false;
    bool transparency = false;
    Corvath::AssetPointer<Shader> shader;
    TextureHandle textures[MaterialTextureSlots];  // [DiffuseTextureSlot] is the diffuse texture
    std::map<std::string, Uniform> uniforms;        // byte-wise name order
    bool loaded = false;
    float cutoff = 0.0f;
    float specularIntensity = 0.5f;
    float shininess = 0.5f;
    float tiling_x_detail = 0.0f;
    float tiling_y_detail = 0.0f;
    Vector3 diffuseColour;

    Material() = default;
    // An independent copy: every handle is a new listener of its asset.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    TextureHandle& Diffuse() { return textures[DiffuseTextureSlot]; }
    const TextureHandle& Diffuse() const { return textures[DiffuseTextureSlot]; }

    // Reads a ".matj" object. Absent keys read as 0 / false / no asset; a value of the wrong JSON
    // type throws Json::LogicError. Syncs with the shader when it is already loaded; sets loaded.
    void FromJson(const Json::Value& object);
    // Fills the uniforms from the first slotSize elements of "slots" (missing elements read as
    // null); when a name repeats, the first entry stays.
    void ReadSlots(const Json::Value& slots);
    // Reconciles the uniform count with the shader's active uniforms (see the .cpp); only while
    // the shader is loaded and compiled.
    void SyncUniformsWithShader();
    // "effect_x" = 0, "effect_y" = 0, "tiling_x" = 1, "tiling_y" = 1 through the shader's locations.
    void ResetShaderDefaults() const;
    // The same through the locations of `program`, the program that is current (a pass that draws
    // the material's meshes with a program of its own).
    void ResetShaderDefaults(const Shader& program) const;
    // Uploads every uniform the shader has: samplers on units 1, 2, 3, ... in name order; floats
    // and vectors only when uploadable. Then the diffuse texture follows "theTexture".
    void Bind();
    // The same by name against `program`'s active uniforms; nothing while the material has no
    // loaded shader.
    void Bind(const Shader& program);
    // Replaces the value of an existing uniform (the GL type stays); nothing for an empty value or
    // an unknown name.
    void SetUniform(const std::string& name, const Uniform::Value& value);
    // The ".matj" form.
    void ToJson(Json::Value& object) const;
    Json::Value WriteSlots() const;

private:
    const Shader* LoadedShader() const;
};

// Reads ".matj" files (on load workers) and writes them back.
class MaterialIOHandler : public Corvath::AssetIO<Material, Corvath::DefaultCTime> {
public:
    Material Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                  const Json::Value& meta) override;
    // Writes the material's file; adds nothing to the sidecar's data.
    void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
              const Material& material, Json::Value& meta) override;
};
