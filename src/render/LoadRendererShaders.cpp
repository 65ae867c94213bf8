// The engine-store bindings of the shader tables (kept apart from EngineShaders.cpp so that the
// tables can be used without the asset roots).
#include "render/EngineShaders.h"

namespace {
Corvath::AssetUUID FindEngineShader(const std::string& name) { return Corvath::FindAssetUUIDByName<Shader>(name); }
} // namespace

void LoadRendererShaders() { BindEngineShaders(RendererShaderTable, RendererShaderCount, FindEngineShader); }

void LoadUIShaders() { BindEngineShaders(UIShaderTable, UIShaderCount, FindEngineShader); }
