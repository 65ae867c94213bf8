#version 330 core
in vec2 vUV;

// UI blur: the post-processed image behind the widgets. The first UI layer is a normal map that is
// (0.5, 0.5, 1) where no widget is drawn: where its x and y differ from that, the image behind is
// bent by them and frosted (blurred over 5 x 5 taps two pixels apart) in proportion. Texels that
// hold no front-facing normal (blue below one half: a layer nothing drew into) change nothing.
uniform sampler2D screenTexture;
uniform sampler2D OverlayTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    vec3 normal = texture(OverlayTexture, vUV).rgb;
    float amount = step(0.5, normal.b) * clamp(length(normal.xy - vec2(0.5)) * 2.0, 0.0, 1.0);
    vec2 uv = vUV + (normal.xy - 0.5) * 0.02 * amount;
    vec3 sharp = texture(screenTexture, uv).rgb;
    if (amount <= 0.0) {
        fragColour = vec4(sharp, 1.0);
        return;
    }
    vec2 texel = 2.0 / vec2(textureSize(screenTexture, 0));
    vec3 sum = vec3(0.0);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x) sum += texture(screenTexture, uv + vec2(x, y) * texel).rgb;
    fragColour = vec4(mix(sharp, sum / 25.0, amount), 1.0);
}
