#version 330 core
#extension GL_ARB_gpu_shader5 : enable
// Image-based deferred lighting: the lighting of framebuffers_gbuffer_lighting (the main
// directional light and its shadow map, the point and spot lights with their cube shadow maps,
// ambient light, fog and the planar reflection) plus the light of the reflection probes around
// each pixel: their irradiance lights its albedo and their prefiltered environment, at the
// surface's roughness (1 - specular intensity), is its reflection, weighted by the BRDF table.
// Pixels the geometry pass left empty (no normal) keep their G-buffer colour.
//
// G-buffer: gPosition world position; gNormal unit world normal (zero where empty); gAlbedoSpec
// albedo and specular intensity; gMaterial emissive colour and highlight cut-off.
// Outputs: lAlbedo the lit colour; lBlurThreshold the colour above 1 (for bloom). lHighlightColour
// and lDOF are the target's outputs 1 and 3, which nothing reads: they are not written (the pass
// draws into outputs 0 and 2 only, so they keep the target's clear colour).
//
// Built with the point-light, spot-light and probe counts as constants (POINT_LIGHTS, SPOT_LIGHTS,
// PROBES) when the scene has few: the loops are then unrolled with every index constant, and left
// out for a count of 0 (a loop that runs no time still costs a software rasteriser one masked
// pass). Built without the planar reflection (NO_REFLECTION) when its pass drew nothing.
in vec2 vUV;

struct BaseLight {
    vec3 colour;
    float ambientIntensity;   // point and spot lights: 0 switches the light off (outside the view)
    float diffuseIntensity;
};
struct DirectionalLight {
    BaseLight base;
    vec3 direction;           // the way the light travels
};
struct PointLight {
    BaseLight base;
    vec3 position;
    float constant;
    float linear;
    float exponent;
    float distance;           // range: no light beyond it
    float GIIntensity;
    int shadowID;             // the shadowTexture element holding its cube shadow map, or -1
};
struct SpotLight {
    PointLight base;
    vec3 direction;
    float edge;
    float procedge;           // cosine of the cone's half angle
};

// A probe lights the box of half extent |scale| around its position, fading out over the outer
// fifth of it; where probes overlap their weights are normalised.
struct ReflectionProbe {
    samplerCube prefilterTexture;    // levels 0..4: roughness 0, 0.25, 0.5, 0.75, 1
    samplerCube irradianceTexture;
    vec3 position;
    vec3 scale;
    float intensity;
};

const int MAX_POINT_LIGHTS = 50;
const int MAX_SPOT_LIGHTS = 32;
// Cube shadow maps hold the distance to the light over the far plane every light is made with.
const float OMNI_FAR_PLANE = 100.0;
const float OMNI_BIAS = 0.05;
// A cube shadow map's face spans a right angle in 128 texels (Limits::OmniShadowMapSize): a texel
// at distance d covers about d * OMNI_TEXEL across the ray.
const float OMNI_TEXEL = 2.0 / 128.0;
#ifdef POINT_LIGHTS
#define POINT_LIGHT_COUNT POINT_LIGHTS
#else
#define POINT_LIGHT_COUNT min(pointLightCount, MAX_POINT_LIGHTS)
#endif
#ifdef SPOT_LIGHTS
#define SPOT_LIGHT_COUNT SPOT_LIGHTS
#else
#define SPOT_LIGHT_COUNT min(spotLightCount, MAX_SPOT_LIGHTS)
#endif
// The probes a fragment shader has texture units for (the engine's limits header, ImageBasedProbes).
const int MAX_REFLECTION_PROBES = 4;
const float PREFILTER_LEVELS = 5.0;
#ifdef PROBES
#define PROBE_COUNT PROBES
#else
#define PROBE_COUNT min(reflectionCount, MAX_REFLECTION_PROBES)
#endif

uniform sampler2D gPosition;
uniform sampler2D gNormal;
uniform sampler2D gAlbedoSpec;
uniform sampler2D gMaterial;
uniform sampler2D theTexture;             // planar reflection
uniform sampler2DShadow directionalShadowMap;  // compared: 1 where lit
uniform samplerCube shadowTexture[16];
uniform sampler2D brdf;                   // split-sum table: (n.v, 1 - roughness) -> scale, bias
uniform int reflectionCount;
uniform ReflectionProbe reflectionProbes[MAX_REFLECTION_PROBES];

uniform mat4 directionalLightTransform;
uniform DirectionalLight directionalLight;
uniform int pointLightCount;
uniform int spotLightCount;
uniform PointLight pointLights[MAX_POINT_LIGHTS];
uniform SpotLight spotLights[MAX_SPOT_LIGHTS];

uniform vec3 eyePosition;
uniform vec3 mainAmbientColour;
uniform vec3 fogColour;
uniform float fogIntensity;
uniform float effectDeltaTime;

layout(location = 0) out vec4 lAlbedo;
layout(location = 1) out vec4 lHighlightColour;
layout(location = 2) out vec4 lBlurThreshold;
layout(location = 3) out vec4 lDOF;

// The stored depth of cube shadow map `id` in direction `dir` (the pass reads the maps at their
// nearest texel). Where sampler arrays take an index
// that is the same for every pixel (`id` comes from a uniform), one read; otherwise a switch, since
// GLSL 3.30 takes constant indices only (and a software rasteriser reads every case of it).
float OmniDepth(int id, vec3 dir) {
#ifdef GL_ARB_gpu_shader5
    return texture(shadowTexture[clamp(id, 0, 15)], dir).r;
#else
    switch (id) {
    case 0: return texture(shadowTexture[0], dir).r;
    case 1: return texture(shadowTexture[1], dir).r;
    case 2: return texture(shadowTexture[2], dir).r;
    case 3: return texture(shadowTexture[3], dir).r;
    case 4: return texture(shadowTexture[4], dir).r;
    case 5: return texture(shadowTexture[5], dir).r;
    case 6: return texture(shadowTexture[6], dir).r;
    case 7: return texture(shadowTexture[7], dir).r;
    case 8: return texture(shadowTexture[8], dir).r;
    case 9: return texture(shadowTexture[9], dir).r;
    case 10: return texture(shadowTexture[10], dir).r;
    case 11: return texture(shadowTexture[11], dir).r;
    case 12: return texture(shadowTexture[12], dir).r;
    case 13: return texture(shadowTexture[13], dir).r;
    case 14: return texture(shadowTexture[14], dir).r;
    case 15: return texture(shadowTexture[15], dir).r;
    }
    return 1.0;
#endif
}

// How much nearer than a point the map's stored distance must be to hide it: OMNI_BIAS, and as much
// as a surface turned from the light (`facing`: the cosine between its normal and the way to the
// light) changes its distance across one texel of the map, so that a lit surface never shadows
// itself in stripes and dots of the map's texels. The turn is counted up to about 84 degrees.
float OmniBias(float d, float facing) {
    float c = clamp(facing, 0.1, 1.0);
    return OMNI_BIAS + d * OMNI_TEXEL * sqrt(1.0 - c * c) / c;
}

// 1 where a point at distance `d` from a light, in direction `fromLight`, on a surface whose normal
// makes cosine `facing` with the way to the light, is hidden from it by the light's cube shadow map
// `id`; 0 for a light without one.
float OmniShadow(int id, vec3 fromLight, float d, float facing) {
    float closest = OmniDepth(id, fromLight) * OMNI_FAR_PLANE;
    return id >= 0 && id <= 15 && d - OmniBias(d, facing) > closest ? 1.0 : 0.0;
}

// 1 where the main light's shadow map hides the point, 0 where it is lit. The map is read through a
// comparing sampler: one read compares the point's depth with the 2 x 2 texels around where it
// falls and blends the four results by distance, so a shadow's edge is soft over one texel. Past
// the map's edge lies the farthest depth.
float DirectionalShadow(vec3 worldPos, vec3 normal, vec3 toLight) {
    vec4 lightSpace = directionalLightTransform * vec4(worldPos, 1.0);
    vec3 p = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    float depth = p.z - max(0.004 * (1.0 - dot(normal, toLight)), 0.001);
    return p.z > 1.0 ? 0.0 : 1.0 - texture(directionalShadowMap, vec3(p.xy, depth));
}

// Diffuse and specular light of one point light at the surface point, before its shadow, with
// `toLight` (unit) and `d`, the direction and distance to the light. Written without branches (a
// software rasteriser runs both sides of one): a light switched off, or a point beyond its range
// (distance, when above 0), gets a factor 0.
vec3 PointLightAt(PointLight light, vec3 worldPos, vec3 normal, vec3 toEye, float specular, out vec3 toLight,
                  out float d) {
    vec3 offset = light.position - worldPos;
    float d2 = dot(offset, offset);
    float inverse = inversesqrt(max(d2, 1e-20));
    d = d2 * inverse;
    toLight = d2 > 0.0 ? offset * inverse : normal;
    float attenuation = light.constant + (light.linear + light.exponent * d) * d;
    float falloff = attenuation > 0.0001 ? 1.0 / attenuation : 1.0;
    float edge = light.distance > 0.0 ? max(1.0 - d / light.distance, 0.0) : 1.0;
    float on = light.base.ambientIntensity != 0.0 ? light.base.diffuseIntensity : 0.0;
    float diffuse = max(dot(normal, toLight), 0.0);
    // Blinn-Phong highlight, exponent 32 as five squarings.
    vec3 halfway = toLight + toEye;
    float shine = max(dot(normal, halfway), 0.0) * inversesqrt(max(dot(halfway, halfway), 1e-20));
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine = diffuse > 0.0 ? shine * specular : 0.0;
    return light.base.colour * (on * falloff * edge * edge * (diffuse + shine));
}

// The light reaching a surface point: ambient, the main light with its shadow, and the point and
// spot lights with theirs.
vec3 SceneLight(vec3 worldPos, vec3 normal, vec3 toEye, float specular) {
    vec3 light = mainAmbientColour;

    light += directionalLight.base.colour * directionalLight.base.ambientIntensity;
    if (directionalLight.base.diffuseIntensity != 0.0) {
        vec3 toSun = -normalize(directionalLight.direction);
        float sun = max(dot(normal, toSun), 0.0);
        float sunShadow = sun > 0.0 ? DirectionalShadow(worldPos, normal, toSun) : 0.0;
        light += directionalLight.base.colour * directionalLight.base.diffuseIntensity * sun * (1.0 - sunShadow);
    }

#if !defined(POINT_LIGHTS) || POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHT_COUNT; ++i) {
        vec3 toLight;
        float d;
        vec3 lit = PointLightAt(pointLights[i], worldPos, normal, toEye, specular, toLight, d);
        light += lit * (1.0 - OmniShadow(pointLights[i].shadowID, -toLight, d, dot(normal, toLight)));
    }
#endif
#if !defined(SPOT_LIGHTS) || SPOT_LIGHTS > 0
    for (int i = 0; i < SPOT_LIGHT_COUNT; ++i) {
        vec3 toLight;
        float d;
        vec3 lit = PointLightAt(spotLights[i].base, worldPos, normal, toEye, specular, toLight, d);
        // Inside the cone (cosine above procedge), softened towards its edge; none outside.
        float procedge = spotLights[i].procedge;
        float cone = dot(-toLight, normalize(spotLights[i].direction));
        float soft = clamp((cone - procedge) / max(1.0 - procedge, 0.0001), 0.0, 1.0);
        light += lit * (soft * (1.0 - OmniShadow(spotLights[i].base.shadowID, -toLight, d, dot(normal, toLight))));
    }
#endif

    return light;
}

// The weight of a probe's box at the point: 1 inside, falling to 0 at its faces.
float ProbeWeight(vec3 worldPos, vec3 position, vec3 scale) {
    vec3 q = abs(worldPos - position) / max(abs(scale), vec3(0.0001));
    return clamp((1.0 - max(max(q.x, q.y), q.z)) * 5.0, 0.0, 1.0);
}

float Fifth(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
}

// One probe's light (rgb, already weighted) and weight (a).
vec4 ProbeLight(samplerCube prefilter, samplerCube irradiance, vec3 position, vec3 scale, float intensity,
                vec3 worldPos, vec3 normal, vec3 toEye, vec3 albedo, float roughness, vec3 f0) {
    float w = ProbeWeight(worldPos, position, scale);
    if (w <= 0.0) return vec4(0.0);
    float nDotV = max(dot(normal, toEye), 0.0);
    vec3 fresnel = f0 + (max(vec3(1.0 - roughness), f0) - f0) * Fifth(1.0 - nDotV);
    vec2 split = texture(brdf, vec2(nDotV, 1.0 - roughness)).rg;
    vec3 reflected = textureLod(prefilter, reflect(-toEye, normal), roughness * (PREFILTER_LEVELS - 1.0)).rgb;
    vec3 diffuse = texture(irradiance, normal).rgb * albedo * (vec3(1.0) - fresnel);
    vec3 specular = reflected * (fresnel * split.x + split.y);
    return vec4((diffuse + specular) * intensity * w, w);
}

// The light of the probes around the point. Where sampler arrays take an index that is the same
// for every pixel, a loop over the probes uploaded; otherwise one call per element, since GLSL 3.30
// takes constant indices only.
vec3 ProbesLight(vec3 worldPos, vec3 normal, vec3 toEye, vec3 albedo, float specular) {
    float roughness = clamp(1.0 - specular, 0.0, 1.0);
    vec3 f0 = vec3(mix(0.04, 0.5, clamp(specular, 0.0, 1.0)));
    vec4 sum = vec4(0.0);
#ifdef GL_ARB_gpu_shader5
    for (int i = 0; i < PROBE_COUNT; ++i)
        sum += ProbeLight(reflectionProbes[i].prefilterTexture, reflectionProbes[i].irradianceTexture,
                          reflectionProbes[i].position, reflectionProbes[i].scale, reflectionProbes[i].intensity,
                          worldPos, normal, toEye, albedo, roughness, f0);
#else
    if (reflectionCount > 0)
        sum += ProbeLight(reflectionProbes[0].prefilterTexture, reflectionProbes[0].irradianceTexture,
                          reflectionProbes[0].position, reflectionProbes[0].scale, reflectionProbes[0].intensity,
                          worldPos, normal, toEye, albedo, roughness, f0);
    if (reflectionCount > 1)
        sum += ProbeLight(reflectionProbes[1].prefilterTexture, reflectionProbes[1].irradianceTexture,
                          reflectionProbes[1].position, reflectionProbes[1].scale, reflectionProbes[1].intensity,
                          worldPos, normal, toEye, albedo, roughness, f0);
    if (reflectionCount > 2)
        sum += ProbeLight(reflectionProbes[2].prefilterTexture, reflectionProbes[2].irradianceTexture,
                          reflectionProbes[2].position, reflectionProbes[2].scale, reflectionProbes[2].intensity,
                          worldPos, normal, toEye, albedo, roughness, f0);
    if (reflectionCount > 3)
        sum += ProbeLight(reflectionProbes[3].prefilterTexture, reflectionProbes[3].irradianceTexture,
                          reflectionProbes[3].position, reflectionProbes[3].scale, reflectionProbes[3].intensity,
                          worldPos, normal, toEye, albedo, roughness, f0);
#endif
    return sum.a > 1.0 ? sum.rgb / sum.a : sum.rgb;
}

void main() {
    // Every input is a full-size target read at this pixel's own texel: the pass reads them through a
    // nearest-filter sampler, the cheapest read a software rasteriser has.
    vec3 normal = texture(gNormal, vUV).xyz;
    vec4 albedoSpec = texture(gAlbedoSpec, vUV);
    vec3 worldPos = texture(gPosition, vUV).xyz;
    // A pixel nothing was drawn on (no normal) keeps its G-buffer colour: the clear colour there.
    if (dot(normal, normal) < 0.25) {
        lAlbedo = vec4(albedoSpec.rgb, 1.0);
        lBlurThreshold = vec4(max(albedoSpec.rgb - vec3(1.0), vec3(0.0)), 1.0);
        return;
    }
    normal = normalize(normal);
    vec3 albedo = albedoSpec.rgb;
    float specular = albedoSpec.a;
    vec3 toEye = normalize(eyePosition - worldPos);

    vec3 light = SceneLight(worldPos, normal, toEye, specular);
    vec3 colour = albedo * light + texture(gMaterial, vUV).rgb;
#if !defined(PROBES) || PROBES > 0
    colour += ProbesLight(worldPos, normal, toEye, albedo, specular);
#endif
#ifndef NO_REFLECTION
    vec4 reflection = texture(theTexture, vUV);
    colour += reflection.rgb * reflection.a * specular * 0.25;
#endif

    float fog = clamp(length(worldPos - eyePosition) * fogIntensity * 0.001, 0.0, 1.0);
    colour = mix(colour, fogColour, fog);

    lAlbedo = vec4(colour, 1.0);
    lBlurThreshold = vec4(max(colour - vec3(1.0), vec3(0.0)), 1.0);
}
