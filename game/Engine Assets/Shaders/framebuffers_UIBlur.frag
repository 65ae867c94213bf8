#version 330 core
in vec2 vUV;

// UI blur: the post-processed image behind the widgets. The first UI layer is a normal map that is
// (0.5, 0.5, 1) where no widget is drawn: where its x and y differ from that, the image behind is
// bent by them and frosted in proportion: blurred by four filtered taps 2.5 pixels away along each
// diagonal, each the mean of a 2 x 2 block, so 16 pixels 2 and 3 pixels away. Texels that hold no
// front-facing normal (blue below one half: a layer nothing drew into) change nothing. Both inputs
// are full-size targets; the layer is read at this pixel's own texel (through a nearest-filter
// sampler). Built as NO_FROST when the layer holds no widget (it is flat: nothing bends or frosts):
// the image passes through, read at this pixel's own texel the same way.
uniform sampler2D screenTexture;
uniform sampler2D OverlayTexture;

layout(location = 0) out vec4 fragColour;

void main() {
#ifdef NO_FROST
    fragColour = vec4(texture(screenTexture, vUV).rgb, 1.0);
#else
    vec3 normal = texture(OverlayTexture, vUV).rgb;
    float amount = step(0.5, normal.b) * clamp(length(normal.xy - vec2(0.5)) * 2.0, 0.0, 1.0);
    vec2 uv = vUV + (normal.xy - 0.5) * 0.02 * amount;
    vec3 sharp = texture(screenTexture, uv).rgb;
    if (amount <= 0.0) {
        fragColour = vec4(sharp, 1.0);
        return;
    }
    vec2 d = 2.5 / vec2(textureSize(screenTexture, 0));
    vec3 sum = texture(screenTexture, uv + d).rgb + texture(screenTexture, uv - d).rgb +
               texture(screenTexture, uv + vec2(d.x, -d.y)).rgb + texture(screenTexture, uv + vec2(-d.x, d.y)).rgb;
    fragColour = vec4(mix(sharp, sum * 0.25, amount), 1.0);
#endif
}
