#version 330 core
// Volumetric light: none yet (black).
in vec2 vUV;

out vec4 fragColour;

void main() {
    fragColour = vec4(0.0, 0.0, 0.0, 1.0);
}
