#include "render/LightingPasses.h"

#include <algorithm>
#include <string>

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

bool ImageBasedLightingPossible() {
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    return ImageBasedLighting() || (probes != nullptr && probes->activeProbeCount > 0);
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

namespace {

// A build's counts: each light count up to UnrolledLights, or UnrolledLights + 1 for "more" (the
// loop over the uploaded count); the probes; and whether the planar reflection is read.
constexpr int LightSteps = Limits::UnrolledLights + 2, ProbeSteps = Limits::ImageBasedProbes + 1;

int LightStep(int count) { return std::min(count, Limits::UnrolledLights + 1); }

// The plain mode reads no probes: its builds leave the probe count at 0.
template <bool ImageBased>
int LightingBuild(const FrameFacts& facts) {
    const int probes = ImageBased ? std::min(facts.probes, Limits::ImageBasedProbes) : 0;
    return ((LightStep(facts.pointLights) * LightSteps + LightStep(facts.spotLights)) * ProbeSteps + probes) * 2 +
           (facts.planarReflection ? 0 : 1);
}

std::string LightingBuildDefines(int index) {
    const auto constant = [](const char* name, int step) {
        return step <= Limits::UnrolledLights ? "#define " + std::string(name) + " " + std::to_string(step) + "\n"
                                              : std::string();
    };
    const bool reflection = index % 2 == 0;
    index /= 2;
    const int probes = index % ProbeSteps;
    index /= ProbeSteps;
    const int spot = index % LightSteps, point = index / LightSteps;
    return constant("POINT_LIGHTS", point) + constant("SPOT_LIGHTS", spot) + constant("PROBES", probes) +
           (reflection ? "" : "#define NO_REFLECTION\n");
}

} // namespace

PassBuilds LightingBuilds(bool imageBased) {
    return {LightSteps * LightSteps * ProbeSteps * 2, [](int index) { return PassBuild{LightingBuildDefines(index), 0}; },
            imageBased ? LightingBuild<true> : LightingBuild<false>};
}

std::string LightingDefines(const FrameFacts& facts, bool imageBased) {
    return LightingBuildDefines(imageBased ? LightingBuild<true>(facts) : LightingBuild<false>(facts));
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
