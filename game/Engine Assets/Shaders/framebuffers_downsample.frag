#version 330 core
in vec2 vUV;

// Downsample: copies its input into the smaller viewport.
uniform sampler2D lBlurThreshold;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = texture(lBlurThreshold, vUV);
}
