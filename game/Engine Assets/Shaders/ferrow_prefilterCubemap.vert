#version 330 core
// Probe convolution: a closed mesh around the origin drawn from inside the cube map's centre; each
// fragment's point on it is the direction the fragment stands for.
layout(location = 0) in vec3 aPosition;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

out vec3 vDirection;

void main() {
    vec3 p = mat3(model) * aPosition;
    // Brought within the depth range whatever the mesh's size; scaling a vertex along its own ray
    // keeps every rasterised point on its pixel's ray, so the direction stays exact.
    float extent = max(max(abs(p.x), abs(p.y)), abs(p.z));
    p /= max(extent, 1e-6);
    vDirection = p;
    gl_Position = projection * mat4(mat3(view)) * vec4(p, 1.0);
}
