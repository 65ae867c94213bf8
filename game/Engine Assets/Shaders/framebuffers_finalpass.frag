#version 330 core
in vec2 vUV;

// Final pass: its input times "multiply" (1 for the panels and the finished image; 4 for the
// brightened blur shown during start-up and after a quit request). The input is a full-size
// target read at this pixel's own texel (through a nearest-filter sampler).
uniform sampler2D screenTexture;
uniform float multiply;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = vec4(texture(screenTexture, vUV).rgb * multiply, 1.0);
}
