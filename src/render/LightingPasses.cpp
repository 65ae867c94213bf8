#include "render/LightingPasses.h"

#include "core/Clock.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/LightUploads.h"
#include "render/PassBinding.h"
#include "render/PassRecord.h"
#include "render/ReflectionSystem.h"
#include "render/RendererStartup.h"
#include "render/RenderTarget.h"
#include "render/SceneColours.h"

namespace {

// The units of the G-buffer's slots: slot i on unit 1 + i.
void BindGBuffer(const UniformLocations& u, int slots) {
    const std::int32_t samplers[4] = {u.gPosition, u.gNormal, u.gAlbedoSpec, u.gMaterial};
    for (int i = 0; i < slots; ++i) BindSampler(samplers[i], 1 + i, GBuffer.textures[GBufferSlots[i]]);
}

void BindCubeMap(int unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
}

// The image-based mode's probes: their count, placement and cube maps, and the BRDF table.
void BindReflectionProbes(const Shader& shader) {
    const UniformLocations& u = shader.Uniforms();
    ReflectionSystem* system = GetSystem<ReflectionSystem>();
    const std::vector<std::shared_ptr<ReflectionProbe>> probes =
        system != nullptr ? system->Probes() : std::vector<std::shared_ptr<ReflectionProbe>>();
    const int n = system != nullptr ? static_cast<int>(system->ImageBasedProbeCount()) : 0;
    glUniform1i(u.reflectionCount, n);
    for (int i = 0; i < n; ++i) {
        const ReflectionProbe& probe = *probes[static_cast<std::size_t>(i)];
        const ReflectionProbeUniforms& p = u.reflectionProbes[i];
        SetUniformVec3Checked(p.position, probe.position);
        SetUniformVec3Checked(p.scale, probe.scale);
        SetUniformFloatChecked(p.intensity, probe.intensity);
        BindCubeMap(Limits::ProbePrefilterFirstUnit + i, probe.prefilterMap);
        glUniform1i(p.prefilterTexture, Limits::ProbePrefilterFirstUnit + i);
        BindCubeMap(Limits::ProbeIrradianceFirstUnit + i, probe.irradianceMap);
        glUniform1i(p.irradianceTexture, Limits::ProbeIrradianceFirstUnit + i);
    }
    const Texture* table = BrdfLut.GetAsset();
    BindSampler(FindUniform(shader, "brdf"), BrdfUnit, table != nullptr ? table->textureId.Get() : 0u);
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

void BindDirectionalShadow(const Shader& shader) {
    const UniformLocations& u = shader.Uniforms();
    glUniform1i(u.directionalShadowMap, DirectionalShadowUnit);
    if (!MainDirectionalLight) return;
    SetUniformMat4(u.directionalLightTransform, MainDirectionalLight->GetLightSpaceMatrix());
    if (const ShadowMap* map = MainDirectionalLight->GetShadowMap()) map->Read(GL_TEXTURE0 + DirectionalShadowUnit);
}

void LightingPass() {
    const int w = FramebufferSize.width, h = FramebufferSize.height;
    glBindFramebuffer(GL_FRAMEBUFFER, LightingTarget.framebuffer);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool imageBased = ImageBasedLighting();
    const Shader* shader = UseEngineShader(imageBased ? ferrow_lighting : framebuffers_gbuffer_lighting);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    BindGBuffer(u, 4);
    SetSceneLighting(*shader);
    if (imageBased) BindReflectionProbes(*shader);
    BindSampler(u.theTexture, 6, PlanarReflectionTarget.colourTexture);
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    BindDirectionalShadow(*shader);
    DrawScreenQuadPass("LightingPass");
}

void VolumetricPass() {
    const int w = FramebufferSize.width, h = FramebufferSize.height;
    glBindFramebuffer(GL_FRAMEBUFFER, VolumetricTarget.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, w / 2, h / 2);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UseEngineShader(framebuffers_volumetric);
    if (!shader) return;
    const UniformLocations& u = shader->Uniforms();
    BindGBuffer(u, 3);
    if (ActiveCamera) SetUniformVec3Checked(u.eyePosition, ActiveCamera->position);
    UploadPointLights(*shader);
    UploadSpotLights(*shader);
    SetShadowTextureUnits(*shader);
    if (MainDirectionalLight) {
        SetUniformMat4(u.directionalLightProjMatrice, MainDirectionalLight->projection);
        SetUniformMat4(u.directionalLightViewMatrice,
                       Matrix4::LookAt(MainDirectionalLight->direction * -1.0f, Vector3Zero, Vector3{0.0f, 1.0f, 0.0f}));
    }
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    DrawScreenQuadPass("VolumetricPass");
}
