#version 330 core
// Prefiltered environment: the reflection of a surface of the given roughness, taken as the view
// direction, by GGX importance sampling (Hammersley points). Roughness 0 is the mirror image. Each
// sample reads the environment's mip level matching the solid angle it stands for.
in vec3 vDirection;

uniform samplerCube theTexture;   // the environment map, with mipmaps
uniform float roughness;          // 0..1

out vec4 fragColour;

const float PI = 3.14159265359;
const uint SAMPLE_COUNT = 64u;

float RadicalInverse(uint bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}

// A half vector around n drawn from the GGX distribution of alpha a, for the point xi of [0, 1)^2.
vec3 SampleGGX(vec2 xi, vec3 n, float a) {
    float phi = 2.0 * PI * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
    vec3 up = abs(n.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(up, n));
    vec3 bitangent = cross(n, tangent);
    return normalize(tangent * cos(phi) * sinTheta + bitangent * sin(phi) * sinTheta + n * cosTheta);
}

float DistributionGGX(float nDotH, float a) {
    float a2 = a * a;
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

void main() {
    vec3 n = normalize(vDirection);
    if (roughness <= 0.0) {
        fragColour = vec4(textureLod(theTexture, n, 0.0).rgb, 1.0);
        return;
    }
    float a = roughness * roughness;
    float size = float(textureSize(theTexture, 0).x);
    float texelAngle = 4.0 * PI / (6.0 * size * size);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (uint i = 0u; i < SAMPLE_COUNT; ++i) {
        vec2 xi = vec2(float(i) / float(SAMPLE_COUNT), RadicalInverse(i));
        vec3 h = SampleGGX(xi, n, a);
        vec3 l = normalize(2.0 * dot(n, h) * h - n);
        float nDotL = dot(n, l);
        if (nDotL <= 0.0) continue;
        float nDotH = max(dot(n, h), 0.0);
        float pdf = DistributionGGX(nDotH, a) / 4.0 + 0.0001;   // n = v, so n.h / (4 v.h) = 1 / 4
        float sampleAngle = 1.0 / (float(SAMPLE_COUNT) * pdf + 0.0001);
        float lod = max(0.5 * log2(sampleAngle / texelAngle) + 1.0, 0.0);
        sum += textureLod(theTexture, l, lod).rgb * nDotL;
        weight += nDotL;
    }
    fragColour = vec4(sum / max(weight, 0.0001), 1.0);
}
