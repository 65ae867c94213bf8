#version 330 core
// The painted vertex colours of a mesh.
in vec3 vColour;

out vec4 fragColour;

void main() {
    fragColour = vec4(vColour, 1.0);
}
