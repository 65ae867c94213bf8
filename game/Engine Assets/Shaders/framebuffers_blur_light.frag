#version 330 core
in vec2 vUV;

// Light blur of the lighting outputs (the lit image, the highlight silhouettes, the bright parts)
// and the volumetric light, one direction per pass: "horizontal" 2 blurs along x, 5 along y (any
// even value x, odd y). The taps are a Gaussian over 9 full-resolution texels.
//
// "volumetricRegion" is the fraction of the volumetric input that holds the image: 0.5 for the
// volumetric target, which is drawn into the lower-left quarter of a full-size texture; 1 (or unset)
// for the blur targets. Only that region is sampled; every output covers the whole target.
uniform sampler2D lAlbedoBlur;
uniform sampler2D lHighlightColourBlur;
uniform sampler2D lBlurThresholdBlur;
uniform sampler2D volumetricBlur;
uniform int horizontal;
uniform float volumetricRegion;

layout(location = 0) out vec4 lAlbedo;
layout(location = 1) out vec4 lHighlightColour;
layout(location = 2) out vec4 lBlurThreshold;
layout(location = 3) out vec4 lDOF;

const int Radius = 4;
const float Sigma = 2.0;

vec4 Blur(sampler2D image, vec2 direction, float region) {
    vec2 size = vec2(textureSize(image, 0));
    if (size.x < 1.0 || size.y < 1.0) return vec4(0.0);
    vec2 stepUV = direction / size;
    vec2 halfTexel = 0.5 / (size * region);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int k = -Radius; k <= Radius; ++k) {
        float w = exp(-float(k * k) / (2.0 * Sigma * Sigma));
        vec2 uv = clamp(vUV + float(k) * stepUV, halfTexel, vec2(1.0) - halfTexel);
        sum += texture(image, uv * region) * w;
        total += w;
    }
    return sum / total;
}

void main() {
    vec2 direction = (horizontal % 2 == 0) ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    float region = volumetricRegion > 0.0 ? volumetricRegion : 1.0;
    lAlbedo = Blur(lAlbedoBlur, direction, 1.0);
    lHighlightColour = Blur(lHighlightColourBlur, direction, 1.0);
    lBlurThreshold = Blur(lBlurThresholdBlur, direction, 1.0);
    lDOF = Blur(volumetricBlur, direction, region);
}
