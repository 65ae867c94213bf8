#version 330 core
// A material UI quad: the material's texture tinted by the quad's colour.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec3 vColour;

uniform sampler2D theTexture;
uniform vec4 mainDiffuseColour;

out vec4 fragColour;

void main() {
    fragColour = texture(theTexture, vUV) * mainDiffuseColour;
}
