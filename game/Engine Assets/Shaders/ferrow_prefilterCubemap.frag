#version 330 core
// Prefiltered environment: the cube map sampled at a level chosen by roughness.
in vec3 vDirection;

uniform samplerCube theTextureCubeMap;
uniform float roughness;

out vec4 fragColour;

void main() {
    fragColour = vec4(textureLod(theTextureCubeMap, normalize(vDirection), roughness * 4.0).rgb, 1.0);
}
