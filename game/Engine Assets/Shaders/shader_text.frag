#version 330 core
// One glyph: the glyph bitmap (red channel) is the coverage of the text colour.
in vec2 vUV;

uniform sampler2D theTexture;
uniform vec4 mainDiffuseColour;

out vec4 fragColour;

void main() {
    float coverage = texture(theTexture, vUV).r;
    fragColour = vec4(mainDiffuseColour.rgb, mainDiffuseColour.a * coverage);
}
