#pragma once
// The engine's uniform vocabulary: one cached location per name, looked up once when a program
// links. Every location is -1 ("the program has no such uniform"; uploads to it are ignored) until
// a successful link fills the table.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/Limits.h"

struct PointLightUniforms {
    std::int32_t exponent = -1, linear = -1, constant = -1, position = -1, distance = -1, colour = -1;
    std::int32_t GIIntensity = -1, ambientIntensity = -1, diffuseIntensity = -1, shadowID = -1;
    std::int32_t viewMatrice = -1, projMatrice = -1;
    std::int32_t volumetricIntensity = -1, volumetricShadowIntensity = -1, volumetricConeAngle = -1;
    std::int32_t volumetricPhi = -1, volumetricTau = -1, volumetricNoiseIntensity = -1, volumetricSample = -1;
    std::int32_t volumetricCutOff = -1, volumetricOuterCutOff = -1;
};

// A spot light is a point light ("spotLights[i].base.*") with a direction and edges. Its matrices
// are named on the spot record itself ("spotLights[i].viewMatrice") and cached in base.viewMatrice
// and base.projMatrice, so that light uploads treat base as a point-light record.
struct SpotLightUniforms {
    PointLightUniforms base;
    std::int32_t direction = -1, edge = -1, procedge = -1;
};

struct ReflectionProbeUniforms {
    std::int32_t prefilterTexture = -1, irradianceTexture = -1, intensity = -1, position = -1, scale = -1;
};

struct UniformLocations {
    // Camera and object
    std::int32_t projection = -1, model = -1, view = -1, eyePosition = -1, modelPosition = -1;
    // Material and sprite
    std::int32_t materialSpecularIntensity = -1, materialShininess = -1;
    std::int32_t tiling_x = -1, tiling_y = -1, tiling_x_detail = -1, tiling_y_detail = -1;
    std::int32_t effect_x = -1, effect_y = -1, animation = -1, flipHorizontal = -1, cutoff = -1;
    std::int32_t tintColor = -1, highlightColor = -1;
    // Textures
    std::int32_t theTexture = -1, theTextureNoise = -1, theTextureNormal = -1, theTextureNormaldetail = -1;
    std::int32_t theTextureAO = -1, theTextureSpecular = -1, theTextureCubeMap = -1, theTextureLightMap = -1;
    // Directional light and shadows
    std::int32_t directionalLightColour = -1, directionalLightAmbientIntensity = -1;
    std::int32_t directionalLightDiffuseIntensity = -1, directionalLightDirection = -1;
    std::int32_t directionalLightTransform = -1, directionalLightViewMatrice = -1, directionalLightProjMatrice = -1;
    std::int32_t directionalShadowMap = -1, lightPos = -1, farPlane = -1;
    // Scene
    std::int32_t fogColour = -1, fogIntensity = -1, mainAmbientColour = -1, mainDiffuseColour = -1;
    std::int32_t pointLightCount = -1, spotLightCount = -1, reflectionCount = -1;
    // G-buffer
    std::int32_t gPosition = -1, gNormal = -1, gAlbedoSpec = -1, gMaterial = -1, gDirectionalPos = -1;
    // Blur, composite, post and panels
    std::int32_t horizontal = -1, highlightTexture = -1, lAlbedo = -1, lHighlightColour = -1, lBlurThreshold = -1;
    std::int32_t lDOFForeground = -1, lDOFBackground = -1, lAlbedoBlur = -1, lHighlightColourBlur = -1;
    std::int32_t lBlurThresholdBlur = -1, lDOFForegroundBlur = -1, lDOFBackgroundBlur = -1;
    std::int32_t volumetricBlur = -1, volumetricBuffer = -1, screenTexture = -1;
    std::int32_t panelTexture1 = -1, panelTexture2 = -1, panelTexture3 = -1;
    std::int32_t LutTexture = -1, OverlayTexture = -1, LensDirtTexture = -1, RadialMaskTexture = -1, GlitchTexture = -1;
    // Effects
    std::int32_t effectScrubbing = -1, effectDeltaTime = -1, effectGlitch = -1, randomFloat = -1, useBadEndEffect = -1;

    // Arrays
    std::int32_t lightMatrices[Limits::ShaderLightMatrices];
    std::int32_t batchMatrix[Limits::ShaderBatchMatrices];
    std::int32_t minX[Limits::ShaderPanelRects], maxX[Limits::ShaderPanelRects];
    std::int32_t minY[Limits::ShaderPanelRects], maxY[Limits::ShaderPanelRects];
    std::int32_t shadowTexture[Limits::ShaderShadowTextures];
    std::int32_t downsampleAlbedo[Limits::ShaderDownsampleLevels];
    std::int32_t downsampleThreshold[Limits::ShaderDownsampleLevels];  // "downsampleThrehold[i]", spelled so
    std::int32_t bones[Limits::ShaderBones];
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
