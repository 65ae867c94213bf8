#pragma once
// The engine's uniform vocabulary: one cached location per name, looked up once when a program
// links. Every location is -1 ("the program has no such uniform"; uploads to it are ignored) until
// a successful link fills the table.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/Limits.h"

// The vocabulary is written once, in the lists below; the records' members, the names looked up and
// the count of names all come from them. A list calls X(member) for a name spelled as its member and
// N("name", member) for one that is not.

// A point light's fields ("pointLights[i].<name>").
#define ENGINE_POINT_LIGHT_UNIFORMS(X, N)                                                                  \
    X(exponent) X(linear) X(constant) X(position) X(distance) N("base.colour", colour) X(GIIntensity)      \
    N("base.ambientIntensity", ambientIntensity) N("base.diffuseIntensity", diffuseIntensity) X(shadowID)  \
    X(viewMatrice) X(projMatrice) N("VolumetricIntensity", volumetricIntensity)                             \
    N("VolumetricShadowIntensity", volumetricShadowIntensity) N("VolumetricConeAngle", volumetricConeAngle) \
    N("VolumetricPhi", volumetricPhi) N("VolumetricTau", volumetricTau)                                     \
    N("VolumetricNoiseIntensity", volumetricNoiseIntensity) N("VolumetricSample", volumetricSample)         \
    N("VolumetricCutOff", volumetricCutOff) N("VolumetricOuterCutOff", volumetricOuterCutOff)

// A spot light's own fields beside its point-light record ("spotLights[i].<name>").
#define ENGINE_SPOT_LIGHT_UNIFORMS(X, N) X(direction) X(edge) X(procedge)

// A reflection probe's fields ("reflectionProbes[i].<name>").
#define ENGINE_REFLECTION_PROBE_UNIFORMS(X, N) \
    X(prefilterTexture) X(irradianceTexture) X(intensity) X(position) X(scale)

// The single names, by group.
#define ENGINE_UNIFORMS(X, N)                                                                               \
    /* Camera and object */                                                                                 \
    X(projection) X(model) X(view) X(eyePosition) X(modelPosition)                                          \
    /* Material and sprite */                                                                               \
    N("material.specularIntensity", materialSpecularIntensity) N("material.shininess", materialShininess)   \
    X(tiling_x) X(tiling_y) X(tiling_x_detail) X(tiling_y_detail) X(effect_x) X(effect_y) X(animation)      \
    X(flipHorizontal) X(cutoff) X(tintColor) X(highlightColor)                                              \
    /* Textures */                                                                                          \
    X(theTexture) X(theTextureNoise) X(theTextureNormal) X(theTextureNormaldetail) X(theTextureAO)          \
    X(theTextureSpecular) X(theTextureCubeMap) X(theTextureLightMap)                                        \
    /* Directional light and shadows */                                                                     \
    N("directionalLight.base.colour", directionalLightColour)                                               \
    N("directionalLight.base.ambientIntensity", directionalLightAmbientIntensity)                           \
    N("directionalLight.base.diffuseIntensity", directionalLightDiffuseIntensity)                           \
    N("directionalLight.direction", directionalLightDirection)                                              \
    X(directionalLightTransform) X(directionalLightViewMatrice) X(directionalLightProjMatrice)              \
    X(directionalShadowMap) X(lightPos) X(farPlane)                                                         \
    /* Scene */                                                                                             \
    X(fogColour) X(fogIntensity) X(mainAmbientColour) X(mainDiffuseColour) X(pointLightCount)              \
    X(spotLightCount) X(reflectionCount)                                                                    \
    /* G-buffer */                                                                                          \
    X(gPosition) X(gNormal) X(gAlbedoSpec) X(gMaterial) X(gDirectionalPos)                                  \
    /* Blur, composite, post and panels */                                                                  \
    X(horizontal) X(highlightTexture) X(lAlbedo) X(lHighlightColour) X(lBlurThreshold) X(lDOFForeground)    \
    X(lDOFBackground) X(lAlbedoBlur) X(lHighlightColourBlur) X(lBlurThresholdBlur) X(lDOFForegroundBlur)    \
    X(lDOFBackgroundBlur) X(volumetricBlur) X(volumetricBuffer) X(screenTexture) X(panelTexture1)           \
    X(panelTexture2) X(panelTexture3) X(LutTexture) X(OverlayTexture) X(LensDirtTexture)                    \
    X(RadialMaskTexture) X(GlitchTexture)                                                                   \
    /* Effects */                                                                                           \
    X(effectScrubbing) X(effectDeltaTime) X(effectGlitch) X(randomFloat) X(useBadEndEffect)

// The arrays of plain locations: A("name[%d]", member, element count). "downsampleThrehold" is
// spelled so.
#define ENGINE_UNIFORM_ARRAYS(A)                                                                            \
    A("lightMatrices[%d]", lightMatrices, Limits::ShaderLightMatrices)                                      \
    A("batchMatrix[%d]", batchMatrix, Limits::ShaderBatchMatrices)                                          \
    A("minX[%d]", minX, Limits::ShaderPanelRects) A("maxX[%d]", maxX, Limits::ShaderPanelRects)             \
    A("minY[%d]", minY, Limits::ShaderPanelRects) A("maxY[%d]", maxY, Limits::ShaderPanelRects)             \
    A("shadowTexture[%d]", shadowTexture, Limits::ShaderShadowTextures)                                     \
    A("downsampleAlbedo[%d]", downsampleAlbedo, Limits::ShaderDownsampleLevels)                             \
    A("downsampleThrehold[%d]", downsampleThreshold, Limits::ShaderDownsampleLevels)                        \
    A("bones[%d]", bones, Limits::ShaderBones)

#define ENGINE_UNIFORM_MEMBER(member) std::int32_t member = -1;
#define ENGINE_UNIFORM_NAMED_MEMBER(name, member) std::int32_t member = -1;
#define ENGINE_UNIFORM_ARRAY_MEMBER(pattern, member, count) std::int32_t member[count];

struct PointLightUniforms {
    ENGINE_POINT_LIGHT_UNIFORMS(ENGINE_UNIFORM_MEMBER, ENGINE_UNIFORM_NAMED_MEMBER)
};

// A spot light is a point light ("spotLights[i].base.*") with a direction and edges. Its matrices
// are named on the spot record itself ("spotLights[i].viewMatrice") and cached in base.viewMatrice
// and base.projMatrice, so that light uploads treat base as a point-light record.
struct SpotLightUniforms {
    PointLightUniforms base;
    ENGINE_SPOT_LIGHT_UNIFORMS(ENGINE_UNIFORM_MEMBER, ENGINE_UNIFORM_NAMED_MEMBER)
};

struct ReflectionProbeUniforms {
    ENGINE_REFLECTION_PROBE_UNIFORMS(ENGINE_UNIFORM_MEMBER, ENGINE_UNIFORM_NAMED_MEMBER)
};

struct UniformLocations {
    ENGINE_UNIFORMS(ENGINE_UNIFORM_MEMBER, ENGINE_UNIFORM_NAMED_MEMBER)
    ENGINE_UNIFORM_ARRAYS(ENGINE_UNIFORM_ARRAY_MEMBER)
    ReflectionProbeUniforms reflectionProbes[Limits::ShaderReflectionProbes];
    PointLightUniforms pointLights[Limits::ShaderPointLights];
    SpotLightUniforms spotLights[Limits::ShaderSpotLights];

    UniformLocations();

    // Sets every location to -1.
    void Clear();
    // Looks up every vocabulary name in the linked program.
    void Fill(std::uint32_t program);

    // Calls visit with every vocabulary name (array elements one by one), in table order.
    static void ForEachName(const std::function<void(const char*)>& visit);
    // The number of vocabulary names.
    static std::size_t NameCount();
};

#undef ENGINE_UNIFORM_MEMBER
#undef ENGINE_UNIFORM_NAMED_MEMBER
#undef ENGINE_UNIFORM_ARRAY_MEMBER
