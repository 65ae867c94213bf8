#pragma once
// The engine's uniform vocabulary: one cached location per name, looked up once when a program
// links. Every location is -1 ("the program has no such uniform"; uploads to it are ignored) until
// a successful link fills the table.
#include <GL/glew.h>

#include <cstddef>
#include <functional>

#include "core/Limits.h"

struct PointLightUniforms {
    GLint exponent = -1, linear = -1, constant = -1, position = -1, distance = -1, colour = -1;
    GLint GIIntensity = -1, ambientIntensity = -1, diffuseIntensity = -1, shadowID = -1;
    GLint viewMatrice = -1, projMatrice = -1;
    GLint volumetricIntensity = -1, volumetricShadowIntensity = -1, volumetricConeAngle = -1;
    GLint volumetricPhi = -1, volumetricTau = -1, volumetricNoiseIntensity = -1, volumetricSample = -1;
    GLint volumetricCutOff = -1, volumetricOuterCutOff = -1;
};

// A spot light is a point light ("spotLights[i].base.*") with a direction and edges. Its matrices
// are named on the spot record itself ("spotLights[i].viewMatrice") and cached in base.viewMatrice
// and base.projMatrice, so that light uploads treat base as a point-light record.
struct SpotLightUniforms {
    PointLightUniforms base;
    GLint direction = -1, edge = -1, procedge = -1;
};

struct ReflectionProbeUniforms {
    GLint prefilterTexture = -1, irradianceTexture = -1, intensity = -1, position = -1, scale = -1;
};

struct UniformLocations {
    // Camera and object
    GLint projection = -1, model = -1, view = -1, eyePosition = -1, modelPosition = -1;
    // Material and sprite
    GLint materialSpecularIntensity = -1, materialShininess = -1;
    GLint tiling_x = -1, tiling_y = -1, tiling_x_detail = -1, tiling_y_detail = -1;
    GLint effect_x = -1, effect_y = -1, animation = -1, flipHorizontal = -1, cutoff = -1;
    GLint tintColor = -1, highlightColor = -1;
    // Textures
    GLint theTexture = -1, theTextureNoise = -1, theTextureNormal = -1, theTextureNormaldetail = -1;
    GLint theTextureAO = -1, theTextureSpecular = -1, theTextureCubeMap = -1, theTextureLightMap = -1;
    // Directional light and shadows
    GLint directionalLightColour = -1, directionalLightAmbientIntensity = -1;
    GLint directionalLightDiffuseIntensity = -1, directionalLightDirection = -1;
    GLint directionalLightTransform = -1, directionalLightViewMatrice = -1, directionalLightProjMatrice = -1;
    GLint directionalShadowMap = -1, lightPos = -1, farPlane = -1;
    // Scene
    GLint fogColour = -1, fogIntensity = -1, mainAmbientColour = -1, mainDiffuseColour = -1;
    GLint pointLightCount = -1, spotLightCount = -1, reflectionCount = -1;
    // G-buffer
    GLint gPosition = -1, gNormal = -1, gAlbedoSpec = -1, gMaterial = -1, gDirectionalPos = -1;
    // Blur, composite, post and panels
    GLint horizontal = -1, highlightTexture = -1, lAlbedo = -1, lHighlightColour = -1, lBlurThreshold = -1;
    GLint lDOFForeground = -1, lDOFBackground = -1, lAlbedoBlur = -1, lHighlightColourBlur = -1;
    GLint lBlurThresholdBlur = -1, lDOFForegroundBlur = -1, lDOFBackgroundBlur = -1;
    GLint volumetricBlur = -1, volumetricBuffer = -1, screenTexture = -1;
    GLint panelTexture1 = -1, panelTexture2 = -1, panelTexture3 = -1;
    GLint LutTexture = -1, OverlayTexture = -1, LensDirtTexture = -1, RadialMaskTexture = -1, GlitchTexture = -1;
    // Effects
    GLint effectScrubbing = -1, effectDeltaTime = -1, effectGlitch = -1, randomFloat = -1, useBadEndEffect = -1;

    // Arrays
    GLint lightMatrices[Limits::ShaderLightMatrices];
    GLint batchMatrix[Limits::ShaderBatchMatrices];
    GLint minX[Limits::ShaderPanelRects], maxX[Limits::ShaderPanelRects];
    GLint minY[Limits::ShaderPanelRects], maxY[Limits::ShaderPanelRects];
    GLint shadowTexture[Limits::ShaderShadowTextures];
    GLint downsampleAlbedo[Limits::ShaderDownsampleLevels];
    GLint downsampleThrehold[Limits::ShaderDownsampleLevels];
    GLint bones[Limits::ShaderBones];
    ReflectionProbeUniforms reflectionProbes[Limits::ShaderReflectionProbes];
    PointLightUniforms pointLights[Limits::ShaderPointLights];
    SpotLightUniforms spotLights[Limits::ShaderSpotLights];

    UniformLocations();

    // Sets every location to -1.
    void Clear();
    // Looks up every vocabulary name in the linked program.
    void Fill(GLuint program);

    // Calls visit with every vocabulary name (array elements one by one), in table order.
    static void ForEachName(const std::function<void(const char*)>& visit);
    // The number of vocabulary names.
    static std::size_t NameCount();
};
