#pragma once
// The two full-screen passes that turn the G-buffer into light: LightingPass writes the four
// outputs of LightingTarget; VolumetricPass writes the light shafts into the lower-left quarter of
// VolumetricTarget. Both run right after the geometry pass, with its program still current.

class Shader;

// Where the directional shadow map is read.
inline constexpr int DirectionalShadowUnit = 8;
// Where the image-based mode reads the BRDF table.
inline constexpr int BrdfUnit = 5;

// The image-based mode is on while SceneViewCamera is in perspective projection (mode 3), and
// while the scene has a baked reflection probe (so a map shows its probes' light by having them).
bool ImageBasedLighting();

// The scene's lighting into the current program: "eyePosition", the ambient and fog colours, the fog
// intensity, the three light uploads and the omni shadow maps' sampler units.
void SetSceneLighting(const Shader& shader);
// "directionalShadowMap" = DirectionalShadowUnit with the main light's shadow map read there, and
// "directionalLightTransform" = the main light's light-space matrix.
void BindDirectionalShadow(const Shader& shader);

// GBuffer slots 0-3 on units 1-4, the planar reflection on unit 6, the directional shadow map on
// unit 8, the omni shadow maps from unit 14; the scene colours and lights. In the image-based mode
// the program is ferrow_lighting and it also reads the reflection probes (the first
// ReflectionSystem::ImageBasedProbeCount of them, on units Limits::ProbePrefilterFirstUnit + i and
// Limits::ProbeIrradianceFirstUnit + i) and the BRDF table on BrdfUnit.
void LightingPass();
// GBuffer slots 0-2 on units 1-3 and the point and spot lights, at half the framebuffer size.
void VolumetricPass();
