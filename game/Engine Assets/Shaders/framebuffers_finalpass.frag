#version 330 core
in vec2 vUV;

// Final pass: copies its input to the bound target.
uniform sampler2D screenTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = vec4(texture(screenTexture, vUV).rgb, 1.0);
}
