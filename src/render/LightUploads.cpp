// The light uploads of Shader: the main directional light, the point lights and the spot lights,
// with the cube shadow maps of the lights that cast shadows.
#include "render/LightUploads.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/Limits.h"
#include "ecs/ECS.h"
#include "render/LightManager.h"
#include "render/Shader.h"
#include "render/ShadowMap.h"

namespace {

void SetVec3(std::int32_t location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }

// GL_FALSE means no transpose: the matrix is already stored in the column order GL expects.
void SetMat4(std::int32_t location, const Matrix4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

// The light's shadow id: its slot when that slot has a sampler and a map (which is then bound on
// the slot's unit), else -1 with nothing bound.
std::int32_t BindShadowSlot(std::int32_t slot) {
    // Rejects -1, the slot of a light without a shadow, and slots past the shader's samplers; such
    // a light is still uploaded, with shadow id -1.
    if (slot < 0 || slot >= Limits::ShaderShadowTextures) return -1;
    const LightManager* lights = GetSystem<LightManager>();
    if (lights == nullptr) return -1;
    const OmniShadowMapPool& pool = lights->omniShadowMaps;
    const auto index = static_cast<std::size_t>(slot);
    // Slots are assigned by UpdateLights but maps are made by RebuildLights, so a light that began
    // casting shadows since the last rebuild can hold a slot the pool does not reach.
    if (index >= pool.size() || pool[index] == nullptr) return -1;
    pool[index]->Read(GL_TEXTURE0 + static_cast<GLenum>(Limits::OmniShadowFirstUnit + slot));
    return slot;
}

// The uniforms a point light and the point part of a spot light share (all but GI intensity and
// the two matrices).
void SetPointPart(const PointLightUniforms& u, const PointLight& light) {
    glUniform1f(u.diffuseIntensity, light.diffuseIntensity);
    glUniform1f(u.distance, light.distance);
    SetVec3(u.colour, light.colour);
    // This uniform carries visibility, not the light's own ambientIntensity: 0 for a culled light,
    // 1 for any other. Culled lights stay in the array, so indices and count do not depend on the
    // view.
    glUniform1f(u.ambientIntensity, light.culled ? 0.0f : 1.0f);
    SetVec3(u.position, light.position);
    glUniform1f(u.constant, light.constant);
    glUniform1f(u.linear, light.linear);
    glUniform1f(u.exponent, light.exponent);
    light.SetShadowUniforms(u.volumetricIntensity, u.volumetricShadowIntensity, u.volumetricConeAngle,
                            u.volumetricPhi, u.volumetricTau, u.volumetricNoiseIntensity, u.volumetricSample,
                            u.volumetricCutOff, u.volumetricOuterCutOff);
    glUniform1i(u.shadowID, BindShadowSlot(light.shadowSlot));
}

// The smallest of the requested count, the list's size and the shader's array length: 12 requested
// from a list of 10 with room for 8 gives 8, and the lights at the end of the list are left out.
template <class List>
int UploadCount(const List& lights, std::size_t count, int limit) {
    return static_cast<int>(std::min({count, lights.size(), static_cast<std::size_t>(limit)}));
}

} // namespace

void Shader::SetDirectionalLight(DirectionalLight& light) const {
    const UniformLocations& u = uniforms_;
    if (!(light.angles == light.lastAngles)) light.lastAngles = light.angles;
    SetVec3(u.directionalLightColour, light.colour);
    glUniform1f(u.directionalLightAmbientIntensity, light.ambientIntensity);
    // Stored in the light as well as uploaded, since DrawVolumetric builds its view matrix from
    // this direction.
    light.direction = LightDirectionFromAngles(light.angles);
    SetVec3(u.directionalLightDirection, light.direction);
    glUniform1f(u.directionalLightDiffuseIntensity, light.diffuseIntensity);
}

void Shader::SetPointLights(std::vector<std::shared_ptr<PointLight>> lights, std::size_t count) const {
    const int n = UploadCount(lights, count, Limits::ShaderPointLights);
    // Array elements from n up keep their earlier values, so the count is what tells the shader
    // where the current lights end.
    glUniform1i(uniforms_.pointLightCount, n);
    for (int i = 0; i < n; ++i) {
        // Entries are dereferenced unchecked: the list must hold no null light within the first n.
        const PointLight& light = *lights[static_cast<std::size_t>(i)];
        const PointLightUniforms& u = uniforms_.pointLights[i];
        SetPointPart(u, light);
        glUniform1f(u.GIIntensity, light.GIIntensity);
        SetMat4(u.viewMatrice, Matrix4::Identity());
        SetMat4(u.projMatrice, light.projection);
    }
}

void Shader::SetSpotLights(std::vector<std::shared_ptr<SpotLight>> lights, std::size_t count) const {
    const int n = UploadCount(lights, count, Limits::ShaderSpotLights);
    glUniform1i(uniforms_.spotLightCount, n);
    for (int i = 0; i < n; ++i) {
        const SpotLight& light = *lights[static_cast<std::size_t>(i)];
        const SpotLightUniforms& u = uniforms_.spotLights[i];
        SetPointPart(u.base, light);
        // Spot lights send their own spotGIIntensity here, which is why SetPointPart leaves GI
        // intensity to its callers.
        glUniform1f(u.base.GIIntensity, light.spotGIIntensity);
        SetVec3(u.direction, LightDirectionFromAngles(light.rotation));
        glUniform1f(u.edge, light.edge);
        glUniform1f(u.procedge, light.procEdge);
        SetMat4(u.base.viewMatrice, Matrix4::LookAt(light.rotation * -1.0f, Vector3Zero, AxisY));
        SetMat4(u.base.projMatrice, Matrix4::Identity());
    }
}

// With no main light nothing is written, and the program keeps the directional values it last
// received.
void UploadDirectionalLight(const Shader& shader) {
    if (DirectionalLight* light = MainDirectionalLight()) shader.SetDirectionalLight(*light);
}

void UploadPointLights(const Shader& shader) {
    PointLightHandles points = CopyPointLights();
    // Taken before the call because the order in which arguments are evaluated is unspecified: a
    // size read beside std::move could come from the emptied vector and be 0.
    const std::size_t count = points.size();
    shader.SetPointLights(std::move(points), count);
}

// Passes the whole list; SetSpotLights does the cutting to the shader's limit.
void UploadSpotLights(const Shader& shader) {
    SpotLightHandles spots = CopySpotLights();
    const std::size_t count = spots.size();
    shader.SetSpotLights(std::move(spots), count);
}
