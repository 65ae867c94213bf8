#version 330 core
// Depth of a sprite: transparent texels cast no shadow.
in vec2 vUV;

uniform sampler2D theTexture;

void main() {
    if (texture(theTexture, vUV).a < 0.1) discard;
}
