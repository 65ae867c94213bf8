#include "render/LightingPasses.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/Clock.h"
#include "core/Limits.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/LightLists.h"
#include "render/LightUploads.h"
#include "render/PassBinding.h"
#include "render/PassTable.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/SceneColours.h"
#include "render/ShadowMap.h"

namespace {

void BindCubeMap(int unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
}

// The image-based mode's probes: their count, placement and cube maps.
void BindReflectionProbes(const Shader& shader) {
    const UniformLocations& u = shader.Uniforms();
    ReflectionSystem* system = GetSystem<ReflectionSystem>();
    const int n = system != nullptr ? static_cast<int>(system->ImageBasedProbeCount()) : 0;
    glUniform1i(u.reflectionCount, n);
    for (int i = 0; i < n; ++i) {
        const ReflectionProbe& probe = *system->Probes()[static_cast<std::size_t>(i)];
        const ReflectionProbeUniforms& p = u.reflectionProbes[i];
        SetUniformVec3Checked(p.position, probe.position);
        SetUniformVec3Checked(p.scale, probe.scale);
        SetUniformFloatChecked(p.intensity, probe.intensity);
        BindCubeMap(Limits::ProbePrefilterFirstUnit + i, probe.prefilterMap);
        glUniform1i(p.prefilterTexture, Limits::ProbePrefilterFirstUnit + i);
        BindCubeMap(Limits::ProbeIrradianceFirstUnit + i, probe.irradianceMap);
        glUniform1i(p.irradianceTexture, Limits::ProbeIrradianceFirstUnit + i);
    }
}

// The lighting pass's uniforms after its inputs are bound: the scene's lights and colours, the
// probes in the image-based mode, the time and the directional shadow; then the quad.
void DrawLightingWith(const PassContext& context, bool probes) {
    if (context.shader == nullptr) return;
    const Shader& shader = *context.shader;
    SetSceneLighting(shader);
    if (probes) BindReflectionProbes(shader);
    SetUniformFloatChecked(shader.Uniforms().effectDeltaTime, TotalTime);
    BindDirectionalShadow(shader, true);
    DrawScreenQuad(context);
    ShadowMap::EndCompared(GL_TEXTURE0 + DirectionalShadowUnit);
}

} // namespace

bool ImageBasedLighting() {
    if (SceneViewCamera && SceneViewCamera->projectionMode == ProjectionPerspective) return true;
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    return probes != nullptr && probes->ProbeCount() > 0;
}

void SetSceneLighting(const Shader& shader) {
    const UniformLocations& u = shader.Uniforms();
    if (ActiveCamera) SetUniformVec3Checked(u.eyePosition, ActiveCamera->position);
    SetUniformVec3Checked(u.mainAmbientColour, AmbientColour);
    SetUniformVec3Checked(u.fogColour, FogColour);
    SetUniformFloatChecked(u.fogIntensity, FogIntensity);
    UploadDirectionalLight(shader);
    UploadPointLights(shader);
    UploadSpotLights(shader);
    SetShadowTextureUnits(shader);
}

void BindDirectionalShadow(const Shader& shader, bool compared) {
    const UniformLocations& u = shader.Uniforms();
    glUniform1i(u.directionalShadowMap, DirectionalShadowUnit);
    if (!MainDirectionalLight) return;
    SetUniformMat4(u.directionalLightTransform, MainDirectionalLight->GetLightSpaceMatrix());
    const ShadowMap* map = MainDirectionalLight->GetShadowMap();
    if (map == nullptr) return;
    if (compared)
        map->ReadCompared(GL_TEXTURE0 + DirectionalShadowUnit);
    else
        map->Read(GL_TEXTURE0 + DirectionalShadowUnit);
}

static_assert(Limits::ImageBasedProbes <= Limits::UnrolledLights, "the probe count is always built in");

const char* LightingDefines() {
    const auto constant = [](const char* name, std::size_t count, int limit) {
        const int n = static_cast<int>(std::min(count, static_cast<std::size_t>(limit)));
        return n <= Limits::UnrolledLights ? "#define " + std::string(name) + " " + std::to_string(n) + "\n"
                                           : std::string();
    };
    ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    const RenderManager* renderer = GetSystem<RenderManager>();
    const bool reflection = renderer != nullptr && renderer->planarReflectionDrawn;
    std::string defines = constant("POINT_LIGHTS", PointLightList.size(), Limits::ShaderPointLights) +
                          constant("SPOT_LIGHTS", SpotLightList.size(), Limits::ShaderSpotLights) +
                          constant("PROBES", probes != nullptr ? probes->ImageBasedProbeCount() : 0,
                                   Limits::ImageBasedProbes) +
                          (reflection ? "" : "#define NO_REFLECTION\n");
    // Each combination's text is kept: the variant table is keyed by it and the row holds the pointer.
    static std::unordered_set<std::string> made;
    return made.insert(std::move(defines)).first->c_str();
}

void DrawLighting(const PassContext& context) { DrawLightingWith(context, false); }

void DrawImageBasedLighting(const PassContext& context) { DrawLightingWith(context, true); }

void DrawVolumetric(const PassContext& context) {
    if (context.shader == nullptr) return;
    const Shader& shader = *context.shader;
    const UniformLocations& u = shader.Uniforms();
    if (ActiveCamera) SetUniformVec3Checked(u.eyePosition, ActiveCamera->position);
    UploadPointLights(shader);
    UploadSpotLights(shader);
    SetShadowTextureUnits(shader);
    if (MainDirectionalLight) {
        SetUniformMat4(u.directionalLightProjMatrice, MainDirectionalLight->projection);
        SetUniformMat4(u.directionalLightViewMatrice,
                       Matrix4::LookAt(MainDirectionalLight->direction * -1.0f, Vector3Zero, Vector3{0.0f, 1.0f, 0.0f}));
    }
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    DrawScreenQuad(context);
}
