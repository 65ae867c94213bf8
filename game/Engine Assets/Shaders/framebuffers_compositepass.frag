#version 330 core
in vec2 vUV;

// Composite: the lit image, plus the halo of its bright parts (the heavy blur, and the light blur
// for a tighter core), plus the blurred highlight colour outside the highlight silhouettes (an
// outline glow), plus the blurred volumetric light. Only the bright parts glow: a pixel below the
// lighting pass's threshold adds nothing. Every input is a full-size target read at this pixel's own
// texel (the pass binds a nearest-filter sampler on their units). With NO_HIGHLIGHT (nothing highlighted) the outline glow is left out, with
// NO_VOLUMETRIC (no light scatters) the volumetric light.
uniform sampler2D lAlbedo;
uniform sampler2D lBlurThresholdBlur;
uniform sampler2D lHighlightColourBlur;
uniform sampler2D downsampleThrehold[2];
uniform sampler2D volumetricBuffer;
uniform sampler2D highlightTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    vec3 scene = texture(lAlbedo, vUV).rgb;
    vec3 halo = texture(downsampleThrehold[0], vUV).rgb + 0.5 * texture(lBlurThresholdBlur, vUV).rgb;
#ifdef NO_HIGHLIGHT
    vec3 outline = vec3(0.0);
#else
    vec3 silhouette = texture(highlightTexture, vUV).rgb;
    float inside = step(0.001, max(silhouette.r, max(silhouette.g, silhouette.b)));
    vec3 outline = (1.0 - inside) * texture(lHighlightColourBlur, vUV).rgb;
#endif
#ifdef NO_VOLUMETRIC
    vec3 volumetric = vec3(0.0);
#else
    vec3 volumetric = texture(volumetricBuffer, vUV).rgb;
#endif
    fragColour = vec4(scene + halo + outline + volumetric, 1.0);
}
