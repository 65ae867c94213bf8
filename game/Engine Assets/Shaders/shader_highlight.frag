#version 330 core
// Highlight pass: the highlight colour wherever the renderer covers the target.
in vec2 vUV;

uniform sampler2D theTexture;
uniform vec4 highlightColor;

out vec4 fragColour;

void main() {
    if (texture(theTexture, vUV).a < 0.1) discard;
    fragColour = highlightColor;
}
