#include "render/LightingPasses.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <string>

#include "core/Clock.h"
#include "core/Limits.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/FrameTargets.h"
#include "render/LightManager.h"
#include "render/LightReach.h"
#include "render/LightUploads.h"
#include "render/PassBinding.h"
#include "render/PassTable.h"
#include "render/ReflectionSystem.h"
#include "render/RenderTarget.h"
#include "render/RenderManager.h"
#include "render/SceneColours.h"
#include "render/ScreenRegions.h"
#include "render/ShadowMap.h"

namespace {

void BindCubeMap(int unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
}

// Every shadow slot's unit bound to the pool's map of that slot, or to no cube map: the same
// bindings whichever lights a draw uploads and whatever drew before, so that the driver's program
// for a draw's state is the one the map's warm-up made (its samplers' textures are part of it).
void BindEveryShadowUnit() {
    const LightManager* lights = GetSystem<LightManager>();
    for (int slot = 0; slot < Limits::ShaderShadowTextures; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(Limits::OmniShadowFirstUnit + slot);
        if (lights != nullptr && i < lights->omniShadowMaps.size() && lights->omniShadowMaps[i] != nullptr) {
            lights->omniShadowMaps[i]->Read(unit);
        } else {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
    }
}

// The image-based mode's probes: their count, placement and cube maps (no cube map on the units of
// the probes past the count, for the same reason).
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
    for (int i = n; i < Limits::ImageBasedProbes; ++i) {
        BindCubeMap(Limits::ProbePrefilterFirstUnit + i, 0);
        BindCubeMap(Limits::ProbeIrradianceFirstUnit + i, 0);
    }
}

// How much a light's reach or a probe's box is grown before it is projected (a share of its size
// plus as much in world units): the G-buffer holds positions as half floats, so a point just outside
// may read back just inside.
constexpr float ReachMargin = 0.02f;

// The pixels where a point inside one of the first `n` probes' boxes can show through the active
// camera, into `rect`. False when that cannot be bounded.
bool ProbesOnScreen(const ReflectionSystem& system, std::size_t n, const Matrix4& clip, ScreenRect& rect) {
    rect = {};
    for (std::size_t i = 0; i < n; ++i) {
        const ReflectionProbe& probe = *system.Probes()[i];
        const Vector3 half{std::abs(probe.scale.x) * (1.0f + ReachMargin) + ReachMargin,
                           std::abs(probe.scale.y) * (1.0f + ReachMargin) + ReachMargin,
                           std::abs(probe.scale.z) * (1.0f + ReachMargin) + ReachMargin};
        ScreenRect box;
        if (!BoxOnScreen(clip, probe.position - half, probe.position + half, FramebufferSize.width,
                         FramebufferSize.height, box))
            return false;
        if (box.Empty()) continue;
        rect = rect.Empty() ? box
                            : ScreenRect{std::min(rect.x0, box.x0), std::min(rect.y0, box.y0),
                                         std::max(rect.x1, box.x1), std::max(rect.y1, box.y1)};
    }
    return true;
}

// Where a light's reach shows on the screen: nowhere (an empty rectangle), a rectangle, or the
// whole view.
ScreenRect ReachOnScreen(const LightReach& reach, const Matrix4& clip) {
    const ScreenRect whole{0, 0, FramebufferSize.width, FramebufferSize.height};
    if (reach.kind == LightReach::Kind::Nothing) return {};
    ScreenRect rect;
    if (reach.kind == LightReach::Kind::Everywhere ||
        !BoxOnScreen(clip, reach.lo, reach.hi, FramebufferSize.width, FramebufferSize.height, rect))
        return whole;
    return rect;
}

// What the lighting shaders draw into: lAlbedo and lBlurThreshold. The target's outputs 1 and 3
// keep the clear colour the pass opened it with: nothing reads them.
constexpr GLenum LitOutputs[4] = {GL_COLOR_ATTACHMENT0, GL_NONE, GL_COLOR_ATTACHMENT2, GL_NONE};

// While `on`, the omni shadow maps' units read through the nearest sampler: each pixel reads the
// stored depth of the one texel its direction falls in, instead of blending four (the maps keep
// their own filtering for every other reader).
void ReadOmniShadowsNearest(bool on) {
    for (int slot = 0; slot < Limits::ShaderShadowTextures; ++slot)
        glBindSampler(static_cast<GLuint>(Limits::OmniShadowFirstUnit + slot), on ? GLuint{FrameTargets.texelSampler} : 0u);
}

// The lighting pass's uniforms after its inputs are bound: the scene's lights and colours (the
// lights given), the probes in the image-based mode, the time and the directional shadow; then
// the quad.
void DrawLightingWith(const PassContext& context, const PointLightHandles& points, const SpotLightHandles& spots,
                      bool probes) {
    if (context.shader == nullptr) return;
    const Shader& shader = *context.shader;
    SetSceneLighting(shader, points, spots);
    if (probes) BindReflectionProbes(shader);
    SetUniformFloatChecked(shader.Uniforms().effectDeltaTime, TotalTime);
    BindDirectionalShadow(shader, true);
    glDrawBuffers(4, LitOutputs);
    ReadOmniShadowsNearest(true);
    DrawScreenQuad(context);
    ReadOmniShadowsNearest(false);
    SetDrawBuffers(4);
    ShadowMap::EndCompared(GL_TEXTURE0 + DirectionalShadowUnit);
}

void DrawLightingWhole(const PassContext& context, bool probes) {
    DrawLightingWith(context, CopyPointLights(), CopySpotLights(), probes);
}

// The lights of `all` whose bit is set in `held` (bit i: all[i]).
template <class Handles>
Handles HeldLights(const Handles& all, std::uint32_t held) {
    Handles lights;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (held & (1u << i)) lights.push_back(all[i]);
    return lights;
}

// The lighting pass split by what reaches each part of the view: a point or spot light shades only
// the pixels its reach can show on, the probes only the rectangle their boxes cover (a pixel
// outside all of them gets nothing from them: the shaders' range, cone and box weights are 0
// there). Each piece is drawn, scissored, with the row's build for the lights and probes that
// reach it and those lights uploaded; a view every light and probe covers is one draw as before.
// With more lights and probes than Limits::LightingRegions, one draw of the whole view.
void DrawLightingSplit(const PassContext& context, bool imageBased) {
    if (context.shader == nullptr) return;
    const PointLightHandles points = CopyPointLights();
    const SpotLightHandles spots = CopySpotLights();
    ReflectionSystem* system = imageBased ? GetSystem<ReflectionSystem>() : nullptr;
    const std::size_t probes = system != nullptr ? system->ImageBasedProbeCount() : 0;
    const std::size_t pointCount = std::min<std::size_t>(points.size(), Limits::ShaderPointLights);
    const std::size_t spotCount = std::min<std::size_t>(spots.size(), Limits::ShaderSpotLights);
    if (!Cameras.active || pointCount + spotCount + (probes > 0 ? 1 : 0) > static_cast<std::size_t>(Limits::LightingRegions)) {
        DrawLightingWith(context, points, spots, probes > 0);
        return;
    }
    // Regions: the point lights, the spot lights, then the probes' rectangle.
    const Matrix4 clip = Matrix4::Multiply(Cameras.active->projection, Cameras.active->view);
    const ScreenRect whole{0, 0, FramebufferSize.width, FramebufferSize.height};
    std::vector<ScreenRect> regions;
    for (std::size_t i = 0; i < pointCount; ++i) regions.push_back(ReachOnScreen(PointLightReach(*points[i], ReachMargin), clip));
    for (std::size_t i = 0; i < spotCount; ++i) regions.push_back(ReachOnScreen(SpotLightReach(*spots[i], ReachMargin), clip));
    if (probes > 0) {
        ScreenRect rect;
        regions.push_back(ProbesOnScreen(*system, probes, clip, rect) ? rect : whole);
    }
    const std::vector<ScreenPiece> pieces = SplitScreen(whole.x1, whole.y1, regions);
    const std::uint32_t pointBits = (1u << pointCount) - 1u, spotBits = ((1u << spotCount) - 1u) << pointCount;
    const std::uint32_t probeBit = probes > 0 ? 1u << (pointCount + spotCount) : 0u;
    const FrameFacts facts = CurrentFrameFacts();
    const int rowBuild = PassBuildIndex(context.pass, facts);
    for (const ScreenPiece& piece : pieces) {
        FrameFacts reached = facts;
        reached.pointLights = static_cast<int>(std::bitset<32>(piece.regions & pointBits).count());
        reached.spotLights = static_cast<int>(std::bitset<32>(piece.regions & spotBits).count());
        if (!(piece.regions & probeBit)) reached.probes = 0;
        const int build = PassBuildIndex(context.pass, reached);
        const bool everything = pieces.size() == 1 && build == rowBuild;
        const Shader* shader = everything ? context.shader : UseRowBuild(context, build);
        if (shader == nullptr) continue;
        if (!everything) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(piece.rect.x0, piece.rect.y0, piece.rect.x1 - piece.rect.x0, piece.rect.y1 - piece.rect.y0);
        }
        DrawLightingWith(PassContext{context.pass, shader, context.texelUnits, context.cache}, HeldLights(points, piece.regions),
                         HeldLights(spots, piece.regions >> pointCount), reached.probes > 0);
        if (!everything) glDisable(GL_SCISSOR_TEST);
    }
}

} // namespace

bool ImageBasedLighting() {
    if (Cameras.sceneView && Cameras.sceneView->projectionMode == ProjectionPerspective) return true;
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    return probes != nullptr && (probes->ProbeCount() > 0 || probes->Baking());
}

bool ImageBasedLightingPossible() {
    const ReflectionSystem* probes = GetSystem<ReflectionSystem>();
    return ImageBasedLighting() || (probes != nullptr && probes->activeProbeCount > 0);
}

void SetSceneLighting(const Shader& shader) { SetSceneLighting(shader, CopyPointLights(), CopySpotLights()); }

void SetSceneLighting(const Shader& shader, const PointLightHandles& points, const SpotLightHandles& spots) {
    const UniformLocations& u = shader.Uniforms();
    if (Cameras.active) SetUniformVec3Checked(u.eyePosition, Cameras.active->position);
    const LightManager* lights = GetSystem<LightManager>();
    SetUniformVec3Checked(u.mainAmbientColour, lights != nullptr ? lights->ambientColour : Vector3Zero);
    SetUniformVec3Checked(u.fogColour, lights != nullptr ? lights->fogColour : Vector3Zero);
    SetUniformFloatChecked(u.fogIntensity, FogIntensity);
    UploadDirectionalLight(shader);
    shader.SetPointLights(points, points.size());
    shader.SetSpotLights(spots, spots.size());
    SetShadowTextureUnits(shader);
    BindEveryShadowUnit();
}

void BindDirectionalShadow(const Shader& shader, bool compared) {
    const UniformLocations& u = shader.Uniforms();
    glUniform1i(u.directionalShadowMap, DirectionalShadowUnit);
    const DirectionalLight* mainLight = MainDirectionalLight();
    if (mainLight == nullptr) return;
    SetUniformMat4(u.directionalLightTransform, mainLight->GetLightSpaceMatrix());
    const ShadowMap* map = mainLight->GetShadowMap();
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
    // The builds by counts, then the general build: the shader as written, every count looped over
    // as uploaded and the planar reflection read.
    constexpr int ByCounts = LightSteps * LightSteps * ProbeSteps * 2;
    return {ByCounts + 1,
            [](int index) { return PassBuild{index < ByCounts ? LightingBuildDefines(index) : std::string(), Units({1, 2, 3, 4, 6})}; },
            imageBased ? LightingBuild<true> : LightingBuild<false>, ByCounts};
}

std::string LightingDefines(const FrameFacts& facts, bool imageBased) {
    return LightingBuildDefines(imageBased ? LightingBuild<true>(facts) : LightingBuild<false>(facts));
}

int ImageBasedBuildWithoutProbes(const FramePass& pass) {
    FrameFacts facts = CurrentFrameFacts();
    facts.probes = 0;
    return PassBuildIndex(pass, facts);
}

std::vector<FrameFacts> WithLightingPieces(const std::vector<FrameFacts>& facts) {
    std::vector<FrameFacts> all;
    for (const FrameFacts& f : facts) {
        if (f.pointLights + f.spotLights + (f.probes > 0 ? 1 : 0) > Limits::LightingRegions) {
            all.push_back(f);
            continue;
        }
        for (int points = 0; points <= f.pointLights; ++points)
            for (int spots = 0; spots <= f.spotLights; ++spots)
                for (const int probes : {f.probes, 0}) {
                    all.push_back(f);
                    all.back().pointLights = points;
                    all.back().spotLights = spots;
                    all.back().probes = probes;
                }
    }
    return all;
}

void DrawLighting(const PassContext& context) { DrawLightingSplit(context, false); }

void DrawLightingWhole(const PassContext& context) { DrawLightingWhole(context, false); }

void DrawImageBasedLighting(const PassContext& context) { DrawLightingSplit(context, true); }

void DrawImageBasedLightingWhole(const PassContext& context) { DrawLightingWhole(context, true); }

void DrawVolumetric(const PassContext& context) {
    if (context.shader == nullptr) return;
    const Shader& shader = *context.shader;
    const UniformLocations& u = shader.Uniforms();
    if (Cameras.active) SetUniformVec3Checked(u.eyePosition, Cameras.active->position);
    UploadPointLights(shader);
    UploadSpotLights(shader);
    SetShadowTextureUnits(shader);
    BindEveryShadowUnit();
    if (const DirectionalLight* mainLight = MainDirectionalLight()) {
        SetUniformMat4(u.directionalLightProjMatrice, mainLight->projection);
        SetUniformMat4(u.directionalLightViewMatrice,
                       Matrix4::LookAt(mainLight->direction * -1.0f, Vector3Zero, Vector3{0.0f, 1.0f, 0.0f}));
    }
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    DrawScreenQuad(context);
}
