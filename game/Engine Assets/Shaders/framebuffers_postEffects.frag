#version 330 core
in vec2 vUV;

// Post effects: the composited scene. (The first UI layer, "OverlayTexture", is filled with its
// neutral background (0.5, 0.5, 1, 1) and is not an image to show.)
uniform sampler2D screenTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = vec4(texture(screenTexture, vUV).rgb, 1.0);
}
