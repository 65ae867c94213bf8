#version 330 core
in vec2 vUV;

// Heavy blur of the two bloom images (0: the bright parts of the lit image, 1: the whole lit image),
// one direction per pass: "horizontal" 2 blurs along x, 5 along y (any even value x, odd y). The
// taps are a Gaussian over 13 texels of quarter resolution, so three passes give a wide halo that
// falls off with distance.
//
// "sourceRegion" is the fraction of the inputs that holds the image: 0.25 for the bloom images,
// which are drawn into the lower-left quarter of full-size textures; 1 (or unset) for the full-size
// blur targets. Only that region is sampled, and the output covers the whole target.
uniform sampler2D downsampleThrehold[2];
uniform int horizontal;
uniform float sourceRegion;

layout(location = 0) out vec4 blur0;
layout(location = 1) out vec4 blur1;
layout(location = 2) out vec4 blur2;
layout(location = 3) out vec4 blur3;

const int Radius = 6;
const float Sigma = 3.0;

vec3 Blur(sampler2D image, vec2 direction, float region) {
    vec2 size = vec2(textureSize(image, 0));
    if (size.x < 1.0 || size.y < 1.0) return vec3(0.0);
    // One tap per quarter-resolution texel, in coordinates of the image region (0..1).
    vec2 stepUV = direction * 4.0 / size;
    vec2 halfTexel = 0.5 / (size * region);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int k = -Radius; k <= Radius; ++k) {
        float w = exp(-float(k * k) / (2.0 * Sigma * Sigma));
        vec2 uv = clamp(vUV + float(k) * stepUV, halfTexel, vec2(1.0) - halfTexel);
        sum += texture(image, uv * region).rgb * w;
        total += w;
    }
    return sum / total;
}

void main() {
    vec2 direction = (horizontal % 2 == 0) ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    float region = sourceRegion > 0.0 ? sourceRegion : 1.0;
    blur0 = vec4(Blur(downsampleThrehold[0], direction, region), 1.0);
    blur1 = vec4(Blur(downsampleThrehold[1], direction, region), 1.0);
    blur2 = vec4(0.0, 0.0, 0.0, 1.0);
    blur3 = vec4(0.0, 0.0, 0.0, 1.0);
}
