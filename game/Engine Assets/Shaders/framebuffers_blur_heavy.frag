#version 330 core
in vec2 vUV;

// Heavy blur: passes its input through to the four outputs.
uniform sampler2D screenTexture;
uniform bool horizontal;

layout(location = 0) out vec4 blur0;
layout(location = 1) out vec4 blur1;
layout(location = 2) out vec4 blur2;
layout(location = 3) out vec4 blur3;

void main() {
    vec4 c = texture(screenTexture, vUV);
    blur0 = c;
    blur1 = c;
    blur2 = c;
    blur3 = c;
}
