#pragma once
// The two full-screen passes that turn the G-buffer into light: the lighting pass writes the four
// outputs of LightingTarget; the volumetric pass writes the light shafts into the lower-left quarter
// of VolumetricTarget. Both run right after the geometry pass.
#include <string>
#include <vector>

#include "render/LightLists.h"
#include "render/PassTable.h"

class Shader;

// Where the directional shadow map is read.
inline constexpr int DirectionalShadowUnit = 8;
// Where the image-based mode reads the BRDF table.
inline constexpr int BrdfUnit = 5;

// The image-based mode is on while Cameras.sceneView is in perspective projection (mode 3), and
// while the scene has reflection probes, baked or being baked (so a map shows its probes' light by
// having them; while their bake goes on the view draws as it does outside their boxes).
bool ImageBasedLighting();
// Whether the image-based mode can come on while the map is played: it is on, or the scene holds
// probe entities (their bake follows).
bool ImageBasedLightingPossible();

// The scene's lighting into the current program: "eyePosition", the ambient and fog colours, the fog
// intensity, the three light uploads and the omni shadow maps' sampler units.
void SetSceneLighting(const Shader& shader);
// The same with the point and spot lights given (a part of the lists) in place of the lists.
void SetSceneLighting(const Shader& shader, const PointLightHandles& points, const SpotLightHandles& spots);
// "directionalShadowMap" = DirectionalShadowUnit with the main light's shadow map read there (through
// its comparing sampler when `compared`: the caller unbinds it after drawing), and
// "directionalLightTransform" = the main light's light-space matrix.
void BindDirectionalShadow(const Shader& shader, bool compared = false);

// The lighting shaders' builds (the image-based mode's, or the plain one's): the point-light,
// spot-light and (image-based) probe counts as constants (POINT_LIGHTS, SPOT_LIGHTS, PROBES) while
// each is at most Limits::UnrolledLights (the probes always are), and without the planar reflection
// (NO_REFLECTION) when its pass drew nothing; and the general build, the shader as written (every
// count looped over as uploaded). Each reads the G-buffer and the planar reflection (units 1-4 and
// 6) at the pixel's own texel, through the nearest sampler.
PassBuilds LightingBuilds(bool imageBased);
// The definitions of the build LightingBuilds chooses for `facts`.
std::string LightingDefines(const FrameFacts& facts, bool imageBased);
// The image-based row's build for this frame without the probes (what it draws outside the probes'
// boxes when every light reaches there): an index into its builds.
int ImageBasedBuildWithoutProbes(const FramePass& pass);

// `facts` with, for each, the facts of every piece the lighting rows can split the view into (fewer
// point and spot lights, no probes): what their builds are warmed for.
std::vector<FrameFacts> WithLightingPieces(const std::vector<FrameFacts>& facts);

// The draw functions of the lighting rows (FramePasses.cpp), after the G-buffer's outputs and the
// planar reflection are bound: the scene's colours and lights, the directional shadow map on
// DirectionalShadowUnit, the omni shadow maps from Limits::OmniShadowFirstUnit. The image-based
// mode (ferrow_lighting) also reads the reflection probes (the first
// ReflectionSystem::ImageBasedProbeCount of them, on units Limits::ProbePrefilterFirstUnit + i and
// Limits::ProbeIrradianceFirstUnit + i) and the BRDF table on BrdfUnit. Where a point or spot
// light's reach or the probes' boxes cover only part of the view, the view is drawn in scissored
// pieces, each with the row's build for the lights and probes that reach it (and only those lights
// uploaded).
void DrawLighting(const PassContext& context);
void DrawImageBasedLighting(const PassContext& context);
// The same shading over the whole view in one draw, with every light (and the probes): how the
// lighting rows' builds are warmed (FramePass::warmDraw), inside the warm's empty scissor.
void DrawLightingWhole(const PassContext& context);
void DrawImageBasedLightingWhole(const PassContext& context);
// The volumetric row's: the point and spot lights and the main light's matrices.
void DrawVolumetric(const PassContext& context);
