#version 330 core
// The sky cube map.
in vec3 vDirection;

uniform samplerCube theTextureCubeMap;

out vec4 fragColour;

void main() {
    fragColour = texture(theTextureCubeMap, vDirection);
}
