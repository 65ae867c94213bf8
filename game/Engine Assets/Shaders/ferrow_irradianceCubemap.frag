#version 330 core
// Irradiance: the cube map seen through its blurriest level.
in vec3 vDirection;

uniform samplerCube theTextureCubeMap;

out vec4 fragColour;

void main() {
    fragColour = vec4(textureLod(theTextureCubeMap, normalize(vDirection), 8.0).rgb, 1.0);
}
