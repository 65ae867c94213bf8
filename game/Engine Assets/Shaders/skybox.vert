#version 330 core
// Cube-map bake and sky: the cube's position is the sampling direction.
layout(location = 0) in vec3 aPosition;

uniform mat4 projection;
uniform mat4 view;

out vec3 vDirection;

void main() {
    vDirection = aPosition;
    gl_Position = projection * mat4(mat3(view)) * vec4(aPosition, 1.0);
}
