#version 330 core
in vec2 vUV;

// Heavy blur of the two bloom images (0: the bright parts of the lit image, 1: the whole lit image),
// one direction per pass: "horizontal" even blurs along x, odd along y. Each pass is a Gaussian of
// sigma 3 texels of the quarter-resolution image, taken as 7 filtered taps (the centre and pairs of
// neighbouring texels), so the chain (x, x, y) gives a wide halo that falls off with distance.
//
// The image lives in the lower-left "sourceRegion" of every input (0.25: the bloom images are drawn
// there, and so are the passes along x). A pass along x works at that resolution: it writes the same
// region of its target and leaves every other pixel as cleared. A pass along y writes the whole
// target, upsampling the region. Outputs 2 and 3 are constant.
uniform sampler2D downsampleThrehold[2];
uniform int horizontal;
uniform float sourceRegion;

layout(location = 0) out vec4 blur0;
layout(location = 1) out vec4 blur1;
layout(location = 2) out vec4 blur2;
layout(location = 3) out vec4 blur3;

// exp(-k * k / 18) for k = 0..6, normalised; texels (1, 2), (3, 4) and (5, 6) merged into one tap each.
const float Centre = 0.13703;
const vec3 Weights = vec3(0.23934, 0.13944, 0.05271);
const vec3 Offsets = vec3(1.45844, 3.40400, 5.35160);

vec3 Blur(sampler2D image, vec2 uv, vec2 step, vec2 low, vec2 high) {
    vec3 sum = texture(image, uv).rgb * Centre;
    for (int i = 0; i < 3; ++i) {
        vec2 d = step * Offsets[i];
        sum += (texture(image, clamp(uv + d, low, high)).rgb + texture(image, clamp(uv - d, low, high)).rgb) * Weights[i];
    }
    return sum;
}

void main() {
    vec2 size = vec2(textureSize(downsampleThrehold[0], 0));
    float region = sourceRegion > 0.0 ? sourceRegion : 1.0;
    vec2 texels = max(floor(size * region), vec2(1.0));  // the image's size in texels
    vec2 texel = 1.0 / size;
    vec2 low = 0.5 * texel, high = (texels - 0.5) * texel;
    vec2 uv;
    vec2 step;
    if (horizontal % 2 == 0) {
        if (any(greaterThanEqual(gl_FragCoord.xy, texels))) discard;
        uv = gl_FragCoord.xy * texel;
        step = vec2(texel.x, 0.0);
    } else {
        uv = clamp(vUV * texels * texel, low, high);
        step = vec2(0.0, texel.y);
    }
    blur0 = vec4(Blur(downsampleThrehold[0], uv, step, low, high), 1.0);
    blur1 = vec4(Blur(downsampleThrehold[1], uv, step, low, high), 1.0);
    blur2 = vec4(0.0, 0.0, 0.0, 1.0);
    blur3 = vec4(0.0, 0.0, 0.0, 1.0);
}
