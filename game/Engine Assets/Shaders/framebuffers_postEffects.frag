#version 330 core
in vec2 vUV;

// Post effects on the composited image:
//  - the blur-mask UI layer: where its widgets are drawn (red above one half) the image is replaced
//    by its heavily blurred copy;
//  - lens glare, scaled by "effect_x": the bloom seen through the lens dirt and droplets, and a ghost
//    of it mirrored through the centre;
//  - colour grading of the 0..1 range through the ramp (an identity ramp changes nothing);
//  - the vignette, which darkens the corners.
// A post-effect texture that is missing (nothing bound) leaves its effect out; an effect whose
// amount is 0 reads nothing: the glare is built out (NO_GLARE) while "effect_x" is 0, the mask
// (NO_MASK) while the UI layers are not drawn (their textures are not bound). The frame's own
// images are full-size targets: read texel by texel, unfiltered.
uniform sampler2D screenTexture;
uniform sampler2D LensDirtTexture;
uniform sampler2D LutTexture;
uniform sampler2D GlitchTexture;
uniform sampler2D theTextureNormaldetail;
uniform sampler2D theTextureSpecular;
uniform sampler2D theTextureAO;
uniform sampler2D lAlbedoBlur;
uniform float effect_x;

layout(location = 0) out vec4 fragColour;

bool Present(sampler2D image) { return textureSize(image, 0).x > 0; }

float Grade(float c) {
    float size = float(textureSize(LutTexture, 0).x);
    float u = clamp(c, 0.0, 1.0) * (size - 1.0) / size + 0.5 / size;
    return texture(LutTexture, vec2(u, 0.5)).r + max(c - 1.0, 0.0);
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 scene = texelFetch(screenTexture, p, 0).rgb;

#ifndef NO_MASK
    float mask = clamp((texelFetch(GlitchTexture, p, 0).r - 0.5) * 2.0, 0.0, 1.0);
    if (mask > 0.0) scene = mix(scene, texelFetch(lAlbedoBlur, p, 0).rgb, mask);
#endif

#ifndef NO_GLARE
    if (effect_x != 0.0) {
        vec3 bloom = texelFetch(theTextureNormaldetail, p, 0).rgb;
        vec3 ghost = texelFetch(theTextureNormaldetail, textureSize(theTextureNormaldetail, 0) - 1 - p, 0).rgb;
        float dirt = texture(theTextureSpecular, vUV).r + texture(LensDirtTexture, vUV).r;
        scene += (bloom * dirt * 4.0 + ghost * 0.25) * effect_x;
    }
#endif

    if (Present(LutTexture)) scene = vec3(Grade(scene.r), Grade(scene.g), Grade(scene.b));
    if (Present(theTextureAO)) scene *= texture(theTextureAO, vUV).rgb;

    fragColour = vec4(scene, 1.0);
}
