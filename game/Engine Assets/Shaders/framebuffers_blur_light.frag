#version 330 core
in vec2 vUV;

// Light blur of three images: the highlight silhouettes (output 1), the bright parts of the lit
// image (output 2) and the volumetric light (output 3), by a Gaussian of sigma 2 pixels along y and
// of sigma 2 * sqrt(2) along x (two sigma-2 blurs along x in one), worked at half resolution, where
// such a blur loses nothing that shows. Three builds of this source, one per step of the chain:
//  - as written: along x, from the inputs' picture (the lower-left "sourceRegion" of the texture: 1
//    for the full-size lighting images, read as averages of 2 x 2 pixel blocks; "volumetricRegion"
//    0.5 for the volumetric image, drawn at half resolution) to the lower-left half (w/2 x h/2
//    pixels) of its target, leaving every other pixel as cleared;
//  - with ALONG_Y: along y, from those half-size images to the same half of its target;
//  - with UPSAMPLE: the whole target, one filtered read of each half-size image per pixel.
// With NO_HIGHLIGHT (nothing highlighted, the silhouettes are black) output 1 is black, and with
// NO_VOLUMETRIC (no light scatters, the volumetric image is black) output 3, both read from nothing.
// Every image is read with filtered taps that merge neighbouring texels, kept inside the image. The
// lit image's own blur (output 0) is read by no later pass: it is written as cleared, black. Every
// alpha is 1.
uniform sampler2D lHighlightColourBlur;
uniform sampler2D lBlurThresholdBlur;
uniform sampler2D volumetricBlur;
uniform float sourceRegion;
uniform float volumetricRegion;

layout(location = 0) out vec4 lAlbedo;
layout(location = 1) out vec4 lHighlightColour;
layout(location = 2) out vec4 lBlurThreshold;
layout(location = 3) out vec4 lDOF;

// The kernels, in texels of the image read: a centre tap and pairs at +-offset, each pair merging
// neighbouring texels.
#if defined(UPSAMPLE)
const int Pairs = 0, VolumetricPairs = 0;
const float Centre = 1.0, VolumetricCentre = 1.0;
const float Weights[1] = float[1](0.0), VolumetricWeights[1] = float[1](0.0);
const float Offsets[1] = float[1](0.0), VolumetricOffsets[1] = float[1](0.0);
#elif defined(ALONG_Y)
// exp(-k * k / 2) at half-size texels k = 0 .. 2, normalised; texels 1 and 2 merged.
const int Pairs = 1, VolumetricPairs = 1;
const float Centre = 0.40262, VolumetricCentre = 0.40262;
const float Weights[1] = float[1](0.29869), VolumetricWeights[1] = float[1](0.29869);
const float Offsets[1] = float[1](1.18238), VolumetricOffsets[1] = float[1](1.18238);
#else
// Full-size images: exp(-d * d / 16) at the texel centres d = 0.5 .. 6.5 around the corner of a
// 2 x 2 block, normalised: the centre tap reads the block, each pair merges the texels at
// (1.5, 2.5), (3.5, 4.5) and (5.5, 6.5). The half-size volumetric image: exp(-k * k / 4) at
// k = 0 .. 4, normalised; texels (1, 2) and (3, 4) merged.
const int Pairs = 3, VolumetricPairs = 2;
const float Centre = 0.28134, VolumetricCentre = 0.28242;
const float Weights[3] = float[3](0.22082, 0.10675, 0.03176), VolumetricWeights[2] = float[2](0.32385, 0.03494);
const float Offsets[3] = float[3](1.93782, 3.87754, 5.82082), VolumetricOffsets[2] = float[2](1.32082, 3.14805);
#endif

#if defined(ALONG_Y)
const vec2 Direction = vec2(0.0, 1.0);
#else
const vec2 Direction = vec2(1.0, 0.0);
#endif

// Where this pixel falls in `image` (its picture in the lower-left `region` of the texture), in
// texels of the image, for a pass writing `written` pixels; and the image's texel size and bounds.
struct Reading {
    vec2 at, texel, low, high;
};
Reading ReadingOf(sampler2D image, float region, vec2 written) {
    vec2 size = vec2(textureSize(image, 0));
    vec2 texels = max(floor(size * region), vec2(1.0));
    return Reading(gl_FragCoord.xy * texels / written, 1.0 / max(size, vec2(1.0)), vec2(0.5), texels - 0.5);
}
vec3 Tap(sampler2D image, Reading r, float offset) {
    return texture(image, clamp(r.at + Direction * offset, r.low, r.high) * r.texel).rgb;
}

vec3 Blur(sampler2D image, float region, vec2 written) {
    Reading r = ReadingOf(image, region, written);
    vec3 sum = Tap(image, r, 0.0) * Centre;
    for (int i = 0; i < Pairs; ++i) sum += (Tap(image, r, Offsets[i]) + Tap(image, r, -Offsets[i])) * Weights[i];
    return sum;
}
vec3 VolumetricBlur(float region, vec2 written) {
    Reading r = ReadingOf(volumetricBlur, region, written);
    vec3 sum = Tap(volumetricBlur, r, 0.0) * VolumetricCentre;
    for (int i = 0; i < VolumetricPairs; ++i)
        sum += (Tap(volumetricBlur, r, VolumetricOffsets[i]) + Tap(volumetricBlur, r, -VolumetricOffsets[i])) *
               VolumetricWeights[i];
    return sum;
}

void main() {
    vec2 size = vec2(textureSize(lBlurThresholdBlur, 0));  // every input is a texture of the target's size
#if defined(UPSAMPLE)
    vec2 written = size;
#else
    vec2 written = max(floor(size * 0.5), vec2(1.0));
    if (any(greaterThanEqual(gl_FragCoord.xy, written))) discard;
#endif
    float region = sourceRegion > 0.0 ? sourceRegion : 1.0;
    float volumetric = volumetricRegion > 0.0 ? volumetricRegion : 1.0;
    lAlbedo = vec4(0.0, 0.0, 0.0, 1.0);
#ifdef NO_HIGHLIGHT
    lHighlightColour = vec4(0.0, 0.0, 0.0, 1.0);
#else
    lHighlightColour = vec4(Blur(lHighlightColourBlur, region, written), 1.0);
#endif
    lBlurThreshold = vec4(Blur(lBlurThresholdBlur, region, written), 1.0);
#ifdef NO_VOLUMETRIC
    lDOF = vec4(0.0, 0.0, 0.0, 1.0);
#else
    lDOF = vec4(VolumetricBlur(volumetric, written), 1.0);
#endif
}
