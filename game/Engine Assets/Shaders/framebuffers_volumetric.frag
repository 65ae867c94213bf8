#version 330 core
#extension GL_ARB_gpu_shader5 : enable
// Volumetric light: the light that point and spot lights scatter towards the eye from the air
// between the eye and each G-buffer pixel, marched in steps and darkened where the light's cube
// shadow map hides the air. Lights whose VolumetricIntensity is 0 scatter nothing; pixels the
// geometry pass left empty get none.
//
// Per light: VolumetricIntensity scales the light; VolumetricShadowIntensity (0..1) how much
// shadow removes; VolumetricPhi the scattering anisotropy (-1..1, forward positive); VolumetricTau
// the extinction per unit of distance from the light; VolumetricSample the number of steps (16
// when 0, at most 64); VolumetricNoiseIntensity how much the steps are jittered per pixel and
// frame; VolumetricConeAngle, VolumetricCutOff and VolumetricOuterCutOff (cosines) narrow a spot
// light's cone (each when above 0).
//
// Built as NO_SCATTERING when no light scatters (every VolumetricIntensity 0): then every pixel gets
// none, read from nothing.
in vec2 vUV;

struct BaseLight {
    vec3 colour;
    float ambientIntensity;   // 0 switches the light off (outside the view)
    float diffuseIntensity;
};
struct PointLight {
    BaseLight base;
    vec3 position;
    float distance;
    int shadowID;
    float VolumetricIntensity;
    float VolumetricShadowIntensity;
    float VolumetricConeAngle;
    float VolumetricPhi;
    float VolumetricTau;
    float VolumetricNoiseIntensity;
    float VolumetricSample;
    float VolumetricCutOff;
    float VolumetricOuterCutOff;
};
struct SpotLight {
    PointLight base;
    vec3 direction;
    float procedge;
};

const int MAX_POINT_LIGHTS = 50;
const int MAX_SPOT_LIGHTS = 32;
const int MAX_STEPS = 64;
const float OMNI_FAR_PLANE = 100.0;
const float OMNI_BIAS = 0.05;
const float PI = 3.14159265;

uniform sampler2D gPosition;
uniform sampler2D gNormal;
uniform sampler2D gAlbedoSpec;
uniform samplerCube shadowTexture[16];

uniform int pointLightCount;
uniform int spotLightCount;
uniform PointLight pointLights[MAX_POINT_LIGHTS];
uniform SpotLight spotLights[MAX_SPOT_LIGHTS];
uniform vec3 eyePosition;
uniform float effectDeltaTime;

out vec4 fragColour;

// The stored depth of cube shadow map `id` in direction `dir`. Where sampler arrays take an index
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

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

// Henyey-Greenstein phase function.
float Phase(float cosTheta, float g) {
    g = clamp(g, -0.95, 0.95);
    float denom = 1.0 + g * g - 2.0 * g * cosTheta;
    return (1.0 - g * g) / (4.0 * PI * pow(max(denom, 0.0001), 1.5));
}

// How much of the light cone a direction from a spot light lies in (1 for point lights).
float Cone(PointLight light, vec3 fromLight, vec3 spotDirection, float procedge, bool spot) {
    if (!spot) return 1.0;
    float c = dot(fromLight, spotDirection);
    float inner = light.VolumetricCutOff > 0.0 ? light.VolumetricCutOff : procedge;
    float outer = light.VolumetricOuterCutOff > 0.0 ? min(light.VolumetricOuterCutOff, inner) : inner;
    if (light.VolumetricConeAngle > 0.0) inner = max(inner, cos(radians(light.VolumetricConeAngle)));
    if (inner <= outer) return c > inner ? 1.0 : 0.0;
    return clamp((c - outer) / (inner - outer), 0.0, 1.0);
}

vec3 Scatter(PointLight light, vec3 spotDirection, float procedge, bool spot, vec3 start, vec3 end) {
    if (light.base.ambientIntensity == 0.0 || light.VolumetricIntensity <= 0.0) return vec3(0.0);
    int steps = light.VolumetricSample > 0.0 ? int(min(light.VolumetricSample, float(MAX_STEPS))) : 16;
    vec3 ray = end - start;
    float rayLength = length(ray);
    if (rayLength <= 0.0) return vec3(0.0);
    vec3 viewDir = ray / rayLength;
    float stepLength = rayLength / float(steps);
    float jitter = 0.5 + (Hash(gl_FragCoord.xy + vec2(effectDeltaTime)) - 0.5) * clamp(light.VolumetricNoiseIntensity, 0.0, 1.0);
    float shadowWeight = clamp(light.VolumetricShadowIntensity, 0.0, 1.0);
    float sum = 0.0;
    for (int s = 0; s < MAX_STEPS; ++s) {
        if (s >= steps) break;
        vec3 p = start + viewDir * (stepLength * (float(s) + jitter));
        vec3 toPoint = p - light.position;
        float d = length(toPoint);
        if (light.distance > 0.0 && d >= light.distance) continue;
        vec3 fromLight = d > 0.0 ? toPoint / d : viewDir;
        float amount = Cone(light, fromLight, spotDirection, procedge, spot);
        if (amount <= 0.0) continue;
        if (light.distance > 0.0) {
            float edge = 1.0 - d / light.distance;
            amount *= edge * edge;
        }
        amount *= exp(-max(light.VolumetricTau, 0.0) * d) / (1.0 + d * d);
        if (light.shadowID >= 0 && light.shadowID <= 15) {
            bool hidden = d - OMNI_BIAS > OmniDepth(light.shadowID, toPoint) * OMNI_FAR_PLANE;
            if (hidden) amount *= 1.0 - shadowWeight;
        }
        sum += amount * Phase(dot(fromLight, -viewDir), light.VolumetricPhi);
    }
    return light.base.colour * light.VolumetricIntensity * sum * stepLength * 4.0 * PI;
}

void main() {
#ifdef NO_SCATTERING
    fragColour = vec4(0.0, 0.0, 0.0, 1.0);
#else
    vec3 normal = texture(gNormal, vUV).xyz;
    if (dot(normal, normal) < 0.25) {
        fragColour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 end = texture(gPosition, vUV).xyz;
    vec3 total = vec3(0.0);
    for (int i = 0; i < pointLightCount && i < MAX_POINT_LIGHTS; ++i)
        total += Scatter(pointLights[i], vec3(0.0), 0.0, false, eyePosition, end);
    for (int i = 0; i < spotLightCount && i < MAX_SPOT_LIGHTS; ++i)
        total += Scatter(spotLights[i].base, normalize(spotLights[i].direction), spotLights[i].procedge, true,
                         eyePosition, end);
    fragColour = vec4(total, 1.0);
#endif
}
