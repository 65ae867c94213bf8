#include "render/LightingPasses.h"

#include <GL/glew.h>

#include "core/Clock.h"
#include "core/Limits.h"
#include "core/Window.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/LightLists.h"
#include "render/RenderTarget.h"
#include "render/SceneColours.h"
#include "render/Uploadable.h"

namespace {

// GBuffer slot i on unit i + 1, each sampler named after its slot.
void BindGBufferSlots(const UniformLocations& u, int count) {
    const std::int32_t samplers[4] = {u.gPosition, u.gNormal, u.gAlbedoSpec, u.gMaterial};
    for (int i = 0; i < count; ++i) {
        glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, GBuffer.textures[GBufferSlots[i]]);
        glUniform1i(samplers[i], i + 1);
    }
}

void SetEyePosition(const UniformLocations& u) {
    if (ActiveCamera) SetUniformVec3Checked(u.eyePosition, ActiveCamera->position);
}

// The point and spot lights (and their cube shadow maps), and every shadow sampler on its unit.
void UploadPointAndSpotLights(const Shader& shader) {
    PointLightHandles points = CopyPointLights();
    const std::size_t pointCount = points.size();
    shader.SetPointLights(std::move(points), pointCount);
    SpotLightHandles spots = CopySpotLights();
    const std::size_t spotCount = spots.size();
    shader.SetSpotLights(std::move(spots), spotCount);
    for (int i = 0; i < Limits::ShaderShadowTextures; ++i)
        glUniform1i(shader.Uniforms().shadowTexture[i], Limits::OmniShadowFirstUnit + i);
}

} // namespace

void LightingPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, LightingTarget.framebuffer);
    glViewport(0, 0, FramebufferSize.width, FramebufferSize.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Shader* shader = UsableShader(framebuffers_gbuffer_lighting);
    if (shader == nullptr) return;
    shader->Use();
    const UniformLocations& u = shader->Uniforms();
    BindGBufferSlots(u, 4);
    SetEyePosition(u);
    SetUniformVec3Checked(u.mainAmbientColour, AmbientColour);
    SetUniformVec3Checked(u.fogColour, FogColour);
    SetUniformFloatChecked(u.fogIntensity, FogIntensity);
    if (MainDirectionalLight) shader->SetDirectionalLight(*MainDirectionalLight);
    UploadPointAndSpotLights(*shader);
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, PlanarReflectionTarget.colourTexture);
    glUniform1i(u.theTexture, 6);
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    if (MainDirectionalLight) {
        glUniformMatrix4fv(u.directionalLightTransform, 1, GL_FALSE, MainDirectionalLight->GetLightSpaceMatrix().m);
        glUniform1i(u.directionalShadowMap, 8);
        if (const ShadowMap* map = MainDirectionalLight->GetShadowMap()) map->Read(GL_TEXTURE8);
    }
    FullScreenQuad.Draw();
}

void VolumetricPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, VolumetricTarget.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, FramebufferSize.width / 2, FramebufferSize.height / 2);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Shader* shader = UsableShader(framebuffers_volumetric);
    if (shader == nullptr) return;
    shader->Use();
    const UniformLocations& u = shader->Uniforms();
    BindGBufferSlots(u, 3);
    SetEyePosition(u);
    UploadPointAndSpotLights(*shader);
    if (MainDirectionalLight) {
        glUniformMatrix4fv(u.directionalLightProjMatrice, 1, GL_FALSE, MainDirectionalLight->projection.m);
        const Matrix4 view = Matrix4::LookAt(MainDirectionalLight->direction * -1.0f, Vector3Zero, AxisY);
        glUniformMatrix4fv(u.directionalLightViewMatrice, 1, GL_FALSE, view.m);
    }
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    FullScreenQuad.Draw();
}
