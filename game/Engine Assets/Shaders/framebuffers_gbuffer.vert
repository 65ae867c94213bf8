#version 330 core
// Mesh vertex: fixed attribute locations of the engine's meshes.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec3 aNormal;   // the file's normal negated, as meshes store it
layout(location = 6) in vec3 aColour;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;
uniform float tiling_x;
uniform float tiling_y;
uniform float effect_x;
uniform float effect_y;
uniform bool flipHorizontal;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec3 vColour;

void main() {
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = -(mat3(transpose(inverse(model))) * aNormal);  // outward, where the file's normal points
    vec2 uv = aUV;
    if (flipHorizontal) uv.x = 1.0 - uv.x;
    vUV = uv * vec2(tiling_x, tiling_y) + vec2(effect_x, effect_y);
    vColour = aColour;
    gl_Position = projection * view * world;
}
