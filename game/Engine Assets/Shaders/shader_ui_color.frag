#version 330 core
// A plain-colour UI quad.
uniform vec4 mainDiffuseColour;

out vec4 fragColour;

void main() {
    fragColour = mainDiffuseColour;
}
