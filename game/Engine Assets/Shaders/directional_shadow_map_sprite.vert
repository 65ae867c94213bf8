#version 330 core
// Depth-only mesh vertex for the directional shadow map.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;

uniform mat4 directionalLightTransform;
uniform mat4 model;
uniform float tiling_x;
uniform float tiling_y;
uniform float effect_x;
uniform float effect_y;
uniform bool flipHorizontal;

out vec2 vUV;

void main() {
    vec2 uv = aUV;
    if (flipHorizontal) uv.x = 1.0 - uv.x;
    vUV = uv * vec2(tiling_x, tiling_y) + vec2(effect_x, effect_y);
    gl_Position = directionalLightTransform * model * vec4(aPosition, 1.0);
}
