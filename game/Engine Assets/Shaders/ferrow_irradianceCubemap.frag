#version 330 core
// Irradiance: the cosine-weighted mean of the environment over the hemisphere around each
// direction (a uniform environment of colour c gives c). The samples read the environment's mip
// level whose texels are about as far apart as the samples are.
in vec3 vDirection;

uniform samplerCube theTexture;   // the environment map

out vec4 fragColour;

const float PI = 3.14159265359;
const int PHI_STEPS = 32;
const int THETA_STEPS = 8;

void main() {
    vec3 n = normalize(vDirection);
    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
    vec3 right = normalize(cross(up, n));
    up = cross(n, right);
    float lod = max(log2(float(textureSize(theTexture, 0).x) / float(THETA_STEPS)), 0.0);

    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int p = 0; p < PHI_STEPS; ++p) {
        float phi = (float(p) + 0.5) * 2.0 * PI / float(PHI_STEPS);
        for (int t = 0; t < THETA_STEPS; ++t) {
            float theta = (float(t) + 0.5) * 0.5 * PI / float(THETA_STEPS);
            vec3 local = vec3(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta));
            vec3 direction = local.x * right + local.y * up + local.z * n;
            float w = cos(theta) * sin(theta);
            sum += textureLod(theTexture, direction, lod).rgb * w;
            weight += w;
        }
    }
    fragColour = vec4(sum / weight, 1.0);
}
