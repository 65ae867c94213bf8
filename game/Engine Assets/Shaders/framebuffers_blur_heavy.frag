#version 330 core
in vec2 vUV;

// Heavy blur of the two bloom images (0: the bright parts of the lit image, 1: the whole lit image):
// a Gaussian of sigma 3 texels of the quarter-resolution image along y and of sigma 3 * sqrt(2)
// along x (two sigma-3 blurs along x in one), so the chain gives a wide halo that falls off with
// distance. Three builds of this source, one per step of the chain:
//  - as written: along x; with ALONG_Y: along y. Both work at the images' own resolution: the image
//    lives in the lower-left "sourceRegion" of every input (0.25: the bloom images are drawn there),
//    and the pass writes the same region of its target (the rest is left as cleared);
//  - with UPSAMPLE: the whole target, one filtered read of the region per pixel.
// A blur is taken as filtered taps: the centre and pairs of neighbouring texels merged into one tap
// each. Outputs 2 and 3 are constant. With NO_WHOLE_IMAGE (no pass of the frame reads the blur of the
// whole lit image) image 1 is not read and output 1 is black.
uniform sampler2D downsampleThrehold[2];
uniform float sourceRegion;

layout(location = 0) out vec4 blur0;
layout(location = 1) out vec4 blur1;
layout(location = 2) out vec4 blur2;
layout(location = 3) out vec4 blur3;

#if defined(UPSAMPLE)
const int Pairs = 0;
const float Centre = 1.0;
const float Weights[1] = float[1](0.0);
const float Offsets[1] = float[1](0.0);
#elif defined(ALONG_Y)
// exp(-k * k / 18) for k = 0..6, normalised; texels (1, 2), (3, 4) and (5, 6) merged.
const int Pairs = 3;
const float Centre = 0.13703;
const float Weights[3] = float[3](0.23934, 0.13944, 0.05271);
const float Offsets[3] = float[3](1.45843, 3.40398, 5.35181);
#else
// exp(-k * k / 36) for k = 0..12, normalised; texels (1, 2), (3, 4) ... (11, 12) merged.
const int Pairs = 6;
const float Centre = 0.09433;
const float Weights[6] = float[6](0.17615, 0.13394, 0.08180, 0.04013, 0.01581, 0.00500);
const float Offsets[6] = float[6](1.47918, 3.45154, 5.42420, 7.39731, 9.37104, 11.34550);
#endif

void main() {
    vec2 size = vec2(textureSize(downsampleThrehold[0], 0));
    float region = sourceRegion > 0.0 ? sourceRegion : 1.0;
    vec2 texels = max(floor(size * region), vec2(1.0));  // the image's size in texels
    vec2 texel = 1.0 / size;
    vec2 low = 0.5 * texel, high = (texels - 0.5) * texel;
#if defined(UPSAMPLE)
    vec2 uv = clamp(vUV * texels * texel, low, high);
#else
    vec2 uv = gl_FragCoord.xy * texel;
#endif
#if defined(ALONG_Y)
    vec2 step = vec2(0.0, texel.y);
#else
    vec2 step = vec2(texel.x, 0.0);
#endif
    vec3 sum0 = texture(downsampleThrehold[0], uv).rgb * Centre;
#ifdef NO_WHOLE_IMAGE
    vec3 sum1 = vec3(0.0);
#else
    vec3 sum1 = texture(downsampleThrehold[1], uv).rgb * Centre;
#endif
    for (int i = 0; i < Pairs; ++i) {
        vec2 d = step * Offsets[i];
        vec2 a = clamp(uv + d, low, high), b = clamp(uv - d, low, high);
        sum0 += (texture(downsampleThrehold[0], a).rgb + texture(downsampleThrehold[0], b).rgb) * Weights[i];
#ifndef NO_WHOLE_IMAGE
        sum1 += (texture(downsampleThrehold[1], a).rgb + texture(downsampleThrehold[1], b).rgb) * Weights[i];
#endif
    }
    blur0 = vec4(sum0, 1.0);
    blur1 = vec4(sum1, 1.0);
    blur2 = vec4(0.0, 0.0, 0.0, 1.0);
    blur3 = vec4(0.0, 0.0, 0.0, 1.0);
}
