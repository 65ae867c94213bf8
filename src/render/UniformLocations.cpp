#include "render/UniformLocations.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

namespace {

using Member = std::int32_t UniformLocations::*;
using LightMember = std::int32_t PointLightUniforms::*;
using ProbeMember = std::int32_t ReflectionProbeUniforms::*;

struct Single {
    const char* name;
    Member member;
};

#define U(field) {#field, &UniformLocations::field}
constexpr Single kSingles[] = {
    U(projection), U(model), U(view), U(eyePosition), U(modelPosition),
    {"material.specularIntensity", &UniformLocations::materialSpecularIntensity},
    {"material.shininess", &UniformLocations::materialShininess},
    U(tiling_x), U(tiling_y), U(tiling_x_detail), U(tiling_y_detail), U(effect_x), U(effect_y),
    U(animation), U(flipHorizontal), U(cutoff), U(tintColor), U(highlightColor),
    U(theTexture), U(theTextureNoise), U(theTextureNormal), U(theTextureNormaldetail), U(theTextureAO),
    U(theTextureSpecular), U(theTextureCubeMap), U(theTextureLightMap),
    {"directionalLight.base.colour", &UniformLocations::directionalLightColour},
    {"directionalLight.base.ambientIntensity", &UniformLocations::directionalLightAmbientIntensity},
    {"directionalLight.base.diffuseIntensity", &UniformLocations::directionalLightDiffuseIntensity},
    {"directionalLight.direction", &UniformLocations::directionalLightDirection},
    U(directionalLightTransform), U(directionalLightViewMatrice), U(directionalLightProjMatrice),
    U(directionalShadowMap), U(lightPos), U(farPlane),
    U(fogColour), U(fogIntensity), U(mainAmbientColour), U(mainDiffuseColour), U(pointLightCount),
    U(spotLightCount), U(reflectionCount),
    U(gPosition), U(gNormal), U(gAlbedoSpec), U(gMaterial), U(gDirectionalPos),
    U(horizontal), U(highlightTexture), U(lAlbedo), U(lHighlightColour), U(lBlurThreshold), U(lDOFForeground),
    U(lDOFBackground), U(lAlbedoBlur), U(lHighlightColourBlur), U(lBlurThresholdBlur), U(lDOFForegroundBlur),
    U(lDOFBackgroundBlur), U(volumetricBlur), U(volumetricBuffer), U(screenTexture), U(panelTexture1),
    U(panelTexture2), U(panelTexture3), U(LutTexture), U(OverlayTexture), U(LensDirtTexture),
    U(RadialMaskTexture), U(GlitchTexture),
    U(effectScrubbing), U(effectDeltaTime), U(effectGlitch), U(randomFloat), U(useBadEndEffect),
};
#undef U
static_assert(sizeof kSingles / sizeof kSingles[0] == 76, "the vocabulary has 76 single names");

// Fields of a point-light record; a spot light's own names put "base." before each of them except
// the two matrices.
struct LightField {
    const char* name;
    LightMember member;
};
constexpr LightField kLightFields[] = {
    {"exponent", &PointLightUniforms::exponent},
    {"linear", &PointLightUniforms::linear},
    {"constant", &PointLightUniforms::constant},
    {"position", &PointLightUniforms::position},
    {"distance", &PointLightUniforms::distance},
    {"base.colour", &PointLightUniforms::colour},
    {"GIIntensity", &PointLightUniforms::GIIntensity},
    {"base.ambientIntensity", &PointLightUniforms::ambientIntensity},
    {"base.diffuseIntensity", &PointLightUniforms::diffuseIntensity},
    {"shadowID", &PointLightUniforms::shadowID},
    {"viewMatrice", &PointLightUniforms::viewMatrice},
    {"projMatrice", &PointLightUniforms::projMatrice},
    {"VolumetricIntensity", &PointLightUniforms::volumetricIntensity},
    {"VolumetricShadowIntensity", &PointLightUniforms::volumetricShadowIntensity},
    {"VolumetricConeAngle", &PointLightUniforms::volumetricConeAngle},
    {"VolumetricPhi", &PointLightUniforms::volumetricPhi},
    {"VolumetricTau", &PointLightUniforms::volumetricTau},
    {"VolumetricNoiseIntensity", &PointLightUniforms::volumetricNoiseIntensity},
    {"VolumetricSample", &PointLightUniforms::volumetricSample},
    {"VolumetricCutOff", &PointLightUniforms::volumetricCutOff},
    {"VolumetricOuterCutOff", &PointLightUniforms::volumetricOuterCutOff},
};
static_assert(sizeof kLightFields / sizeof kLightFields[0] == 21, "a point light has 21 fields");

bool IsLightMatrix(LightMember m) { return m == &PointLightUniforms::viewMatrice || m == &PointLightUniforms::projMatrice; }

struct ProbeField {
    const char* name;
    ProbeMember member;
};
constexpr ProbeField kProbeFields[] = {
    {"prefilterTexture", &ReflectionProbeUniforms::prefilterTexture},
    {"irradianceTexture", &ReflectionProbeUniforms::irradianceTexture},
    {"intensity", &ReflectionProbeUniforms::intensity},
    {"position", &ReflectionProbeUniforms::position},
    {"scale", &ReflectionProbeUniforms::scale},
};

// Visits every (name, location slot) pair of the vocabulary.
template <typename Visit>
void VisitSlots(UniformLocations& t, Visit&& visit) {
    char name[100];
    for (const Single& s : kSingles) visit(s.name, t.*s.member);
    const auto array = [&](const char* pattern, std::int32_t* slots, int count) {
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, pattern, i);
            visit(name, slots[i]);
        }
    };
    array("lightMatrices[%d]", t.lightMatrices, Limits::ShaderLightMatrices);
    array("batchMatrix[%d]", t.batchMatrix, Limits::ShaderBatchMatrices);
    array("minX[%d]", t.minX, Limits::ShaderPanelRects);
    array("maxX[%d]", t.maxX, Limits::ShaderPanelRects);
    array("minY[%d]", t.minY, Limits::ShaderPanelRects);
    array("maxY[%d]", t.maxY, Limits::ShaderPanelRects);
    array("shadowTexture[%d]", t.shadowTexture, Limits::ShaderShadowTextures);
    array("downsampleAlbedo[%d]", t.downsampleAlbedo, Limits::ShaderDownsampleLevels);
    array("downsampleThrehold[%d]", t.downsampleThreshold, Limits::ShaderDownsampleLevels);
    array("bones[%d]", t.bones, Limits::ShaderBones);
    for (int i = 0; i < Limits::ShaderReflectionProbes; ++i)
        for (const ProbeField& f : kProbeFields) {
            std::snprintf(name, sizeof name, "reflectionProbes[%d].%s", i, f.name);
            visit(name, t.reflectionProbes[i].*f.member);
        }
    for (int i = 0; i < Limits::ShaderPointLights; ++i)
        for (const LightField& f : kLightFields) {
            std::snprintf(name, sizeof name, "pointLights[%d].%s", i, f.name);
            visit(name, t.pointLights[i].*f.member);
        }
    for (int i = 0; i < Limits::ShaderSpotLights; ++i) {
        for (const LightField& f : kLightFields) {
            std::snprintf(name, sizeof name, IsLightMatrix(f.member) ? "spotLights[%d].%s" : "spotLights[%d].base.%s",
                          i, f.name);
            visit(name, t.spotLights[i].base.*f.member);
        }
        std::snprintf(name, sizeof name, "spotLights[%d].direction", i);
        visit(name, t.spotLights[i].direction);
        std::snprintf(name, sizeof name, "spotLights[%d].edge", i);
        visit(name, t.spotLights[i].edge);
        std::snprintf(name, sizeof name, "spotLights[%d].procedge", i);
        visit(name, t.spotLights[i].procedge);
    }
}

} // namespace

UniformLocations::UniformLocations() { Clear(); }

void UniformLocations::Clear() {
    VisitSlots(*this, [](const char*, std::int32_t& slot) { slot = -1; });
}

void UniformLocations::Fill(std::uint32_t program) {
    VisitSlots(*this, [program](const char* name, std::int32_t& slot) { slot = glGetUniformLocation(program, name); });
}

void UniformLocations::ForEachName(const std::function<void(const char*)>& visit) {
    UniformLocations probe;
    VisitSlots(probe, [&visit](const char* name, std::int32_t&) { visit(name); });
}

std::size_t UniformLocations::NameCount() {
    UniformLocations probe;
    std::size_t n = 0;
    VisitSlots(probe, [&n](const char*, std::int32_t&) { ++n; });
    return n;
}
