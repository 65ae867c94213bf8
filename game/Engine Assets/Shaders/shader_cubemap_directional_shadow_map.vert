#version 330 core
// Omni-directional shadow: world position, expanded to the six faces by the geometry stage.
layout(location = 0) in vec3 aPosition;

uniform mat4 model;

void main() {
    gl_Position = model * vec4(aPosition, 1.0);
}
