#version 330 core
#extension GL_ARB_gpu_shader5 : enable
// Forward shading of a mesh (reflection-probe faces): its texture and painted colour lit as the
// deferred lighting pass lights the G-buffer, by the main directional light and its shadow map,
// the point and spot lights with their cube shadow maps, ambient light and fog; the material's
// colour is added as emitted light.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec3 vColour;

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

const int MAX_POINT_LIGHTS = 50;
const int MAX_SPOT_LIGHTS = 32;
// Cube shadow maps hold the distance to the light over the far plane every light is made with.
const float OMNI_FAR_PLANE = 100.0;
const float OMNI_BIAS = 0.05;
// A cube shadow map's face spans a right angle in 128 texels (Limits::OmniShadowMapSize): a texel
// at distance d covers about d * OMNI_TEXEL across the ray.
const float OMNI_TEXEL = 2.0 / 128.0;

uniform sampler2D theTexture;
uniform sampler2D directionalShadowMap;
uniform samplerCube shadowTexture[16];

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

uniform vec3 mainDiffuseColour;          // the material's colour, added as emitted light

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

// How much nearer than a point the map's stored distance must be to hide it: OMNI_BIAS, and as much
// as a surface turned from the light (`facing`: the cosine between its normal and the way to the
// light) changes its distance across one texel of the map, so that a lit surface never shadows
// itself in stripes and dots of the map's texels. The turn is counted up to about 84 degrees.
float OmniBias(float d, float facing) {
    float c = clamp(facing, 0.1, 1.0);
    return OMNI_BIAS + d * OMNI_TEXEL * sqrt(1.0 - c * c) / c;
}

// 1 where the point at `worldPos`, on a surface of unit normal `normal`, is hidden from a light at
// `lightPos` by its cube shadow map.
float OmniShadow(int id, vec3 worldPos, vec3 normal, vec3 lightPos) {
    if (id < 0 || id > 15) return 0.0;
    vec3 toPoint = worldPos - lightPos;
    float d = length(toPoint);
    float closest = OmniDepth(id, toPoint) * OMNI_FAR_PLANE;
    float facing = d > 0.0 ? dot(normal, -toPoint) / d : 1.0;
    return d - OmniBias(d, facing) > closest ? 1.0 : 0.0;
}

// 1 where the main light's shadow map hides the point, 0 where it is lit: the share of the 3 x 3
// map texels around it that lie nearer the light. Texels past the map's edge are the farthest depth.
float DirectionalShadow(vec3 worldPos, vec3 normal, vec3 toLight) {
    vec4 lightSpace = directionalLightTransform * vec4(worldPos, 1.0);
    vec3 p = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    if (p.z > 1.0) return 0.0;
    float depth = p.z - max(0.004 * (1.0 - dot(normal, toLight)), 0.001);
    ivec2 size = textureSize(directionalShadowMap, 0);
    ivec2 centre = ivec2(floor(p.xy * vec2(size)));
    float shadow = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 t = centre + ivec2(x, y);
            bool inside = all(greaterThanEqual(t, ivec2(0))) && all(lessThan(t, size));
            float stored = texelFetch(directionalShadowMap, clamp(t, ivec2(0), size - 1), 0).r;
            shadow += inside && depth > stored ? 1.0 : 0.0;
        }
    return shadow / 9.0;
}

// Diffuse and specular light of one point light at the surface point, before its shadow.
vec3 PointLightAt(PointLight light, vec3 worldPos, vec3 normal, vec3 toEye, float specular) {
    if (light.base.ambientIntensity == 0.0) return vec3(0.0);
    vec3 toLight = light.position - worldPos;
    float d = length(toLight);
    if (light.distance > 0.0 && d >= light.distance) return vec3(0.0);
    vec3 l = d > 0.0 ? toLight / d : normal;
    float attenuation = light.constant + light.linear * d + light.exponent * d * d;
    float falloff = attenuation > 0.0001 ? 1.0 / attenuation : 1.0;
    if (light.distance > 0.0) {
        float edge = 1.0 - d / light.distance;
        falloff *= edge * edge;
    }
    float diffuse = max(dot(normal, l), 0.0);
    float shine = diffuse > 0.0 ? pow(max(dot(normal, normalize(l + toEye)), 0.0), 32.0) * specular : 0.0;
    return light.base.colour * light.base.diffuseIntensity * (diffuse + shine) * falloff;
}

// The light reaching a surface point: ambient, the main light with its shadow, and the point and
// spot lights with theirs.
vec3 SceneLight(vec3 worldPos, vec3 normal, vec3 toEye, float specular) {
    vec3 light = mainAmbientColour;

    vec3 toSun = -normalize(directionalLight.direction);
    float sun = max(dot(normal, toSun), 0.0);
    float sunShadow = sun > 0.0 ? DirectionalShadow(worldPos, normal, toSun) : 0.0;
    light += directionalLight.base.colour *
             (directionalLight.base.ambientIntensity + directionalLight.base.diffuseIntensity * sun * (1.0 - sunShadow));

    for (int i = 0; i < pointLightCount && i < MAX_POINT_LIGHTS; ++i) {
        vec3 lit = PointLightAt(pointLights[i], worldPos, normal, toEye, specular);
        if (lit != vec3(0.0)) lit *= 1.0 - OmniShadow(pointLights[i].shadowID, worldPos, normal, pointLights[i].position);
        light += lit;
    }
    for (int i = 0; i < spotLightCount && i < MAX_SPOT_LIGHTS; ++i) {
        PointLight base = spotLights[i].base;
        vec3 fromLight = normalize(worldPos - base.position);
        float cone = dot(fromLight, normalize(spotLights[i].direction));
        if (cone <= spotLights[i].procedge) continue;
        float soft = clamp((cone - spotLights[i].procedge) / max(1.0 - spotLights[i].procedge, 0.0001), 0.0, 1.0);
        vec3 lit = PointLightAt(base, worldPos, normal, toEye, specular) * soft;
        if (lit != vec3(0.0)) lit *= 1.0 - OmniShadow(base.shadowID, worldPos, normal, base.position);
        light += lit;
    }

    return light;
}

void main() {
    vec4 texel = texture(theTexture, vUV);
    if (texel.a < 0.1) discard;
    vec3 normal = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 toEye = normalize(eyePosition - vWorldPos);
    vec3 colour = (texel.rgb + vColour) * SceneLight(vWorldPos, normal, toEye, 0.5) + mainDiffuseColour;
    float fog = clamp(length(vWorldPos - eyePosition) * fogIntensity * 0.001, 0.0, 1.0);
    fragColour = vec4(mix(colour, fogColour, fog), 1.0);
}
