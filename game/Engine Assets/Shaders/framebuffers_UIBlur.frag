#version 330 core
in vec2 vUV;

// UI blur: the post-processed image behind the widgets.
uniform sampler2D screenTexture;
uniform sampler2D OverlayTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = vec4(texture(screenTexture, vUV).rgb, 1.0);
}
