#version 330 core
in vec2 vUV;

// Post effects: the composited scene with the UI layer over it.
uniform sampler2D screenTexture;
uniform sampler2D OverlayTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    vec4 scene = texture(screenTexture, vUV);
    vec4 ui = texture(OverlayTexture, vUV);
    fragColour = vec4(mix(scene.rgb, ui.rgb, ui.a), 1.0);
}
