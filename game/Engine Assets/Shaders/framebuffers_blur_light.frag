#version 330 core
in vec2 vUV;

// Light blur of three images: the highlight silhouettes (output 1), the bright parts of the lit
// image (output 2) and the volumetric light (output 3). Each is blurred by a Gaussian of sigma 2
// pixels along x, along x again, then along y ("horizontal" even: along x; odd: along y), worked at
// half resolution, where such a blur loses nothing that shows:
//  - a pass along x writes the lower-left half (w/2 x h/2 pixels) of its target and leaves every
//    other pixel as cleared. Its inputs hold their image in the lower-left "sourceRegion" of the
//    texture: 1 for the full-size lighting images, read as averages of 2 x 2 pixel blocks; 0.5 for
//    the images the previous pass wrote.
//  - the pass along y reads the half-size images and writes the whole target, upsampling them.
// "volumetricRegion" is the same for the volumetric input: 0.5 (the volumetric target is drawn into
// the lower-left quarter of a full-size texture, at half resolution).
//
// Every image is read with 3 filtered taps that merge neighbouring texels, kept inside the image;
// the passes differ only in where the taps fall, so one short stretch of code serves them all (a
// software rasteriser runs both sides of every branch). The lit image's own blur (output 0) is read
// by no later pass: it is written as cleared, black. Every alpha is 1.
uniform sampler2D lHighlightColourBlur;
uniform sampler2D lBlurThresholdBlur;
uniform sampler2D volumetricBlur;
uniform int horizontal;
uniform float sourceRegion;
uniform float volumetricRegion;

layout(location = 0) out vec4 lAlbedo;
layout(location = 1) out vec4 lHighlightColour;
layout(location = 2) out vec4 lBlurThreshold;
layout(location = 3) out vec4 lDOF;

// The kernel: a centre tap and a pair at +-offset, in texels of the image read.
struct Kernel {
    float centre, pair, offset;
};
// exp(-k * k / 2) at half-size texels k = 0 .. 2, normalised; texels 1 and 2 merged into one tap.
const Kernel HalfSize = Kernel(0.40262, 0.29869, 1.18238);
// exp(-d * d / 8) at the full-size texel centres d = 0.5 .. 2.5 around the corner of a 2 x 2 block,
// normalised: the centre tap reads the block, each of the pair merges the texels at 1.5 and 2.5.
const Kernel FullSize = Kernel(0.44422, 0.27789, 1.87750);

// The blur of `image` (its picture in the lower-left `region` of the texture) at this pixel, for a
// pass writing `written` pixels, along `direction`.
vec3 Blur(sampler2D image, float region, vec2 written, vec2 direction) {
    vec2 size = vec2(textureSize(image, 0));
    vec2 texels = max(floor(size * region), vec2(1.0));
    vec2 texel = 1.0 / max(size, vec2(1.0));
    Kernel k = texels.x > written.x ? FullSize : HalfSize;
    vec2 at = gl_FragCoord.xy * texels / written;  // in texels of the image
    vec2 d = direction * k.offset;
    vec2 low = vec2(0.5), high = texels - 0.5;
    return texture(image, clamp(at, low, high) * texel).rgb * k.centre +
           (texture(image, clamp(at + d, low, high) * texel).rgb + texture(image, clamp(at - d, low, high) * texel).rgb) * k.pair;
}

void main() {
    vec2 size = vec2(textureSize(lBlurThresholdBlur, 0));  // every input is a texture of the target's size
    bool alongX = horizontal % 2 == 0;
    vec2 written = alongX ? max(floor(size * 0.5), vec2(1.0)) : size;
    if (any(greaterThanEqual(gl_FragCoord.xy, written))) discard;
    vec2 direction = alongX ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    float region = sourceRegion > 0.0 ? sourceRegion : 1.0;
    float volumetric = volumetricRegion > 0.0 ? volumetricRegion : 1.0;
    lAlbedo = vec4(0.0, 0.0, 0.0, 1.0);
    lHighlightColour = vec4(Blur(lHighlightColourBlur, region, written, direction), 1.0);
    lBlurThreshold = vec4(Blur(lBlurThresholdBlur, region, written, direction), 1.0);
    lDOF = vec4(Blur(volumetricBlur, volumetric, written, direction), 1.0);
}
