#include "render/LightingPasses.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Clock.h"
#include "core/Limits.h"
#include "core/Window.h"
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

// A rectangle of the framebuffer in pixels, [x0, x1) x [y0, y1).
struct ProbeScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// How much a probe's box is grown before it is projected: the G-buffer holds positions as half
// floats, so a point just outside a box may read back just inside it.
constexpr float ProbeBoxMargin = 0.02f;

// The pixels where a point inside one of the first `n` probes' boxes can show through the active
// camera: the rectangle around every box corner's projection, one pixel wider, within the
// framebuffer (empty when no box is in view), into `rect`. False when that is the whole framebuffer
// or cannot be bounded (a corner on or behind the eye's plane).
bool ProbesOnScreen(const ReflectionSystem& system, std::size_t n, ProbeScreenRect& rect) {
    if (!ActiveCamera) return false;
    const Matrix4 clip = Matrix4::Multiply(ActiveCamera->projection, ActiveCamera->view);
    const float w = static_cast<float>(FramebufferSize.width), h = static_cast<float>(FramebufferSize.height);
    float x0 = w, y0 = h, x1 = 0.0f, y1 = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const ReflectionProbe& probe = *system.Probes()[i];
        const Vector3 half{std::abs(probe.scale.x) * (1.0f + ProbeBoxMargin) + ProbeBoxMargin,
                           std::abs(probe.scale.y) * (1.0f + ProbeBoxMargin) + ProbeBoxMargin,
                           std::abs(probe.scale.z) * (1.0f + ProbeBoxMargin) + ProbeBoxMargin};
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p{probe.position.x + (corner & 1 ? half.x : -half.x),
                            probe.position.y + (corner & 2 ? half.y : -half.y),
                            probe.position.z + (corner & 4 ? half.z : -half.z)};
            const float* m = clip.m;
            const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
            if (!(cw > 1e-6f)) return false;
            const float x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / cw;
            const float y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / cw;
            x0 = std::min(x0, (x * 0.5f + 0.5f) * w);
            x1 = std::max(x1, (x * 0.5f + 0.5f) * w);
            y0 = std::min(y0, (y * 0.5f + 0.5f) * h);
            y1 = std::max(y1, (y * 0.5f + 0.5f) * h);
        }
    }
    rect = {static_cast<int>(std::max(std::floor(x0) - 1.0f, 0.0f)), static_cast<int>(std::max(std::floor(y0) - 1.0f, 0.0f)),
            static_cast<int>(std::min(std::ceil(x1) + 1.0f, w)), static_cast<int>(std::min(std::ceil(y1) + 1.0f, h))};
    return !(rect.x0 == 0 && rect.y0 == 0 && rect.x1 >= FramebufferSize.width && rect.y1 >= FramebufferSize.height);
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

int ImageBasedBuildWithoutProbes(const FramePass& pass) {
    FrameFacts facts = CurrentFrameFacts();
    facts.probes = 0;
    return PassBuildIndex(pass, facts);
}

void DrawLighting(const PassContext& context) { DrawLightingWith(context, false); }

void DrawImageBasedLightingWhole(const PassContext& context) { DrawLightingWith(context, true); }

void DrawImageBasedLighting(const PassContext& context) {
    if (context.shader == nullptr) return;
    ReflectionSystem* system = GetSystem<ReflectionSystem>();
    const std::size_t n = system != nullptr ? system->ImageBasedProbeCount() : 0;
    ProbeScreenRect reached;
    const bool part = n > 0 && ProbesOnScreen(*system, n, reached);
    const Shader* without = part ? UseRowBuild(context, ImageBasedBuildWithoutProbes(context.pass)) : nullptr;
    if (without == nullptr) {
        DrawLightingWith(context, true);
        return;
    }
    // No probe lights a pixel whose point lies outside every probe's box: the screen is shaded
    // without the probes, then the rectangle their boxes cover with them. The first draw leaves the
    // depth buffer as it was, so the depth test (on since the geometry pass) lets the second draw
    // over the pixels it drew.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDepthMask(GL_FALSE);
    DrawLightingWith(PassContext{context.pass, without, 0, context.cache}, false);
    glDepthMask(depthWrites);
    if (reached.x1 <= reached.x0 || reached.y1 <= reached.y0) return;
    context.shader->Use();
    glEnable(GL_SCISSOR_TEST);
    glScissor(reached.x0, reached.y0, reached.x1 - reached.x0, reached.y1 - reached.y0);
    DrawLightingWith(context, true);
    glDisable(GL_SCISSOR_TEST);
}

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
