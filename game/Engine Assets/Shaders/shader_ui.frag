#version 330 core
// A textured UI quad: the texture on unit 0 tinted by the quad's colour.
in vec2 vUV;

uniform sampler2D theTexture;
uniform vec4 mainDiffuseColour;

out vec4 fragColour;

void main() {
    fragColour = texture(theTexture, vUV) * mainDiffuseColour;
}
