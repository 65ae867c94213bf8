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
// (NO_MASK) while the UI layers are not drawn (their textures are not bound) or hold no mask widget,
// the grading (NO_GRADE) while the ramp is missing or changes no level. The frame's own images are
// full-size targets read at this pixel's own texel, and the ramp at its nearest entry (the pass
// binds a nearest-filter sampler on their units).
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

// The ramp's entry nearest to c (0..1 spread over the entries' centres); what lies above 1 passes.
float Grade(float c) {
    float size = float(textureSize(LutTexture, 0).x);
    float u = clamp(c, 0.0, 1.0) * (size - 1.0) / size + 0.5 / size;
    return texture(LutTexture, vec2(u, 0.5)).r + max(c - 1.0, 0.0);
}

void main() {
    vec3 scene = texture(screenTexture, vUV).rgb;

#ifndef NO_MASK
    float mask = clamp((texture(GlitchTexture, vUV).r - 0.5) * 2.0, 0.0, 1.0);
    if (mask > 0.0) scene = mix(scene, texture(lAlbedoBlur, vUV).rgb, mask);
#endif

#ifndef NO_GLARE
    if (effect_x != 0.0) {
        vec3 bloom = texture(theTextureNormaldetail, vUV).rgb;
        vec3 ghost = texture(theTextureNormaldetail, vec2(1.0) - vUV).rgb;
        float dirt = texture(theTextureSpecular, vUV).r + texture(LensDirtTexture, vUV).r;
        scene += (bloom * dirt * 4.0 + ghost * 0.25) * effect_x;
    }
#endif

#ifdef NO_GRADE
    scene = max(scene, vec3(0.0));
#else
    scene = vec3(Grade(scene.r), Grade(scene.g), Grade(scene.b));
#endif
    if (Present(theTextureAO)) scene *= texture(theTextureAO, vUV).rgb;

    fragColour = vec4(scene, 1.0);
}
