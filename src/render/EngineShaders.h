#pragma once
// The engine's shader handles, each bound by name to the engine shader "Shaders/<name>.vert" of the
// "Engine Assets" tree. A handle stays empty until it is bound; a name the engine store lacks leaves
// it empty (and empties a handle that held another asset). Shaders of the "Game Assets" tree never
// fill these handles. Main thread.
#include <cstddef>
#include <functional>
#include <string>

#include "assets/AssetPointer.h"
#include "render/Shader.h"

using ShaderHandle = Corvath::AssetPointer<Shader>;

// The renderer's 27 shaders, in binding order.
extern ShaderHandle shader_meshPaint, shader_highlight, framebuffers_downsample, shader_picking,
    shader_pickingpivot, directional_shadow_map, directional_shadow_map_sprite,
    shader_cubemap_directional_shadow_map, skybox, framebuffers_gbuffer_lighting, framebuffers_gbuffer_ui,
    framebuffers_compositepass, framebuffers_finalpass, shader_line, framebuffers_volumetric, framebuffers_gbuffer,
    framebuffers_blur_heavy, framebuffers_blur_light, shader_flatcolour, framebuffers_postEffects,
    framebuffers_UIBlur, framebuffers_panels, shader_forward, ferrow_lighting, ferrow_prefilterCubemap,
    ferrow_irradianceCubemap, shader_planarReflection;

// The UI's three shaders.
extern ShaderHandle shader_text, shader_ui, shader_ui_color;

struct EngineShaderSlot {
    const char* name;      // "shader_line": bound to "Shaders/shader_line.vert"
    ShaderHandle* handle;
};

inline constexpr std::size_t RendererShaderCount = 27;
inline constexpr std::size_t UIShaderCount = 3;
extern const EngineShaderSlot RendererShaderTable[RendererShaderCount];
extern const EngineShaderSlot UIShaderTable[UIShaderCount];

// The engine store's lookup: the id of the engine shader with the given asset name, or 0.
using ShaderNameLookup = std::function<Corvath::AssetUUID(const std::string& assetName)>;

// Binds each slot's handle to the id `find` gives for its asset name; a handle already holding that
// id is left alone.
void BindEngineShaders(const EngineShaderSlot* slots, std::size_t count, const ShaderNameLookup& find);

// Binds the 27 renderer handles from the engine shader store.
void LoadRendererShaders();

// The shader behind a handle when it is bound to a compiled program; null otherwise.
inline const Shader* UsableShader(const ShaderHandle& handle) {
    const Shader* shader = handle.GetAsset();
    return shader != nullptr && shader->Program() != 0 ? shader : nullptr;
}
