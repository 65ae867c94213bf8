/*
 * Derives names and asset paths from the one shader list and binds table entries through a lookup
 * the caller supplies.
 */
#include "render/EngineShaders.h"

#include "render/RebindByName.h"

EngineShaderTable EngineShaders;

namespace {
// Expands the same lists in the same order as the enum, so an id indexes its own name; Count has
// none.
constexpr const char* kNames[EngineShaderCount] = {
#define ENGINE_SHADER_NAME(name) #name,
    ENGINE_RENDERER_SHADERS(ENGINE_SHADER_NAME) ENGINE_UI_SHADERS(ENGINE_SHADER_NAME)
#undef ENGINE_SHADER_NAME
};
} // namespace

const char* EngineShaderName(EngineShader id) { return kNames[static_cast<std::size_t>(id)]; }

std::string EngineShaderAssetName(EngineShader id) { return std::string("Shaders/") + EngineShaderName(id) + ".vert"; }

void BindEngineShaders(EngineShaderRange range, const ShaderNameLookup& find) {
    for (EngineShader id : range) RebindByName(EngineShaders[id], find, EngineShaderAssetName(id));
}
