#version 330 core
// One flat colour.
uniform vec4 mainDiffuseColour;

out vec4 fragColour;

void main() {
    fragColour = mainDiffuseColour;
}
