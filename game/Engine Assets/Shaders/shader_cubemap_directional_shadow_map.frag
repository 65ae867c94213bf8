#version 330 core
// Distance to the light over the far plane, as depth.
in vec4 gWorldPos;

uniform vec3 lightPos;
uniform float farPlane;

void main() {
    gl_FragDepth = farPlane > 0.0 ? length(gWorldPos.xyz - lightPos) / farPlane : 1.0;
}
