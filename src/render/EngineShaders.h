#pragma once
// The engine's shader table: one handle per engine shader, indexed by EngineShader and bound by
// name to "Shaders/<name>.vert" of the "Engine Assets" tree. A handle stays empty until it is
// bound; a name the engine store lacks leaves it empty (and empties a handle that held another
// asset). Shaders of the "Game Assets" tree never fill these handles. Main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "assets/AssetPointer.h"
#include "render/Shader.h"

using ShaderHandle = Corvath::AssetPointer<Shader>;

// Each engine shader's sidecar ("Shaders/<name>.vert.smeta") holds its fixed id, {"uuid": id}: the
// engine's n-th shader has EngineShaderIdBase + n, n counting from 1 in the order the shaders were
// added (the first 30 in the order of the list below), and a new shader takes the next free n. An id
// is never changed nor given again: materials name their shader by it (a ".matj"'s "shader"; every
// material of the sample game names framebuffers_gbuffer's, which scripts/make-sample-maps.py reads
// from its sidecar), and a shader without one would get a fresh id at every start.
inline constexpr Corvath::AssetUUID EngineShaderIdBase = 8100000000000000;
// The ids kept for engine shaders: EngineShaderIdBase + 1 .. EngineShaderIdBase + EngineShaderIdRange.
inline constexpr Corvath::AssetUUID EngineShaderIdRange = 9999;

// The one list of engine shaders: the renderer's, in binding order, then the UI's.
#define ENGINE_RENDERER_SHADERS(X)                                                                            \
    X(shader_meshPaint) X(shader_highlight) X(framebuffers_downsample) X(shader_picking) X(shader_pickingpivot) \
    X(directional_shadow_map) X(directional_shadow_map_sprite) X(shader_cubemap_directional_shadow_map)       \
    X(skybox) X(framebuffers_gbuffer_lighting) X(framebuffers_gbuffer_ui) X(framebuffers_compositepass)       \
    X(framebuffers_finalpass) X(shader_line) X(framebuffers_volumetric) X(framebuffers_gbuffer)               \
    X(framebuffers_blur_heavy) X(framebuffers_blur_light) X(shader_flatcolour) X(framebuffers_postEffects)    \
    X(framebuffers_UIBlur) X(framebuffers_panels) X(shader_forward) X(ferrow_lighting)                        \
    X(ferrow_prefilterCubemap) X(ferrow_irradianceCubemap) X(shader_planarReflection)
#define ENGINE_UI_SHADERS(X) X(shader_text) X(shader_ui) X(shader_ui_color)

enum class EngineShader : std::uint8_t {
#define ENGINE_SHADER_ID(name) name,
    ENGINE_RENDERER_SHADERS(ENGINE_SHADER_ID) ENGINE_UI_SHADERS(ENGINE_SHADER_ID)
#undef ENGINE_SHADER_ID
    Count
};
inline constexpr std::size_t EngineShaderCount = static_cast<std::size_t>(EngineShader::Count);

// A run of consecutive table entries, iterable as EngineShader values.
struct EngineShaderRange {
    EngineShader first, last;  // [first, last)

    struct Iterator {
        std::uint8_t at;
        EngineShader operator*() const { return static_cast<EngineShader>(at); }
        Iterator& operator++() { ++at; return *this; }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {static_cast<std::uint8_t>(first)}; }
    Iterator end() const { return {static_cast<std::uint8_t>(last)}; }
    std::size_t size() const { return static_cast<std::size_t>(last) - static_cast<std::size_t>(first); }
};
inline constexpr EngineShaderRange RendererShaders{EngineShader::shader_meshPaint, EngineShader::shader_text};
inline constexpr EngineShaderRange UIShaders{EngineShader::shader_text, EngineShader::Count};
inline constexpr EngineShaderRange AllEngineShaders{EngineShader::shader_meshPaint, EngineShader::Count};

// "shader_line" for EngineShader::shader_line.
const char* EngineShaderName(EngineShader id);
// "Shaders/shader_line.vert": the engine asset the entry is bound to.
std::string EngineShaderAssetName(EngineShader id);

// The shader behind a handle when it is bound to a compiled program; null otherwise.
inline const Shader* UsableShader(const ShaderHandle& handle) {
    const Shader* shader = handle.GetAsset();
    return shader != nullptr && shader->Program() != 0 ? shader : nullptr;
}

class EngineShaderTable {
public:
    ShaderHandle& operator[](EngineShader id) { return handles_[static_cast<std::size_t>(id)]; }
    const ShaderHandle& operator[](EngineShader id) const { return handles_[static_cast<std::size_t>(id)]; }
    // The entry's shader when it is bound to a compiled program; null otherwise.
    const Shader* Usable(EngineShader id) const { return UsableShader((*this)[id]); }

private:
    ShaderHandle handles_[EngineShaderCount];
};

// One of the renderer's engine-asset sets (EngineShaders, PostEffectTextures, BrdfLut, UIResources):
// bound at engine start-up and held for the whole run, global rather than a system's because the
// start-up screens draw with them before the systems run and every pass reads them.
extern EngineShaderTable EngineShaders;

// The engine store's lookup: the id of the engine shader with the given asset name, or 0.
using ShaderNameLookup = std::function<Corvath::AssetUUID(const std::string& assetName)>;

// Binds each entry of the range to the id `find` gives for its asset name; an entry already holding
// that id is left alone.
void BindEngineShaders(EngineShaderRange range, const ShaderNameLookup& find);

// Binds the renderer entries (RendererShaders) from the engine shader store.
void LoadRendererShaders();
