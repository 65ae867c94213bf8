#version 330 core
// Debug lines are drawn into the G-buffer as a bright unlit colour.
layout(location = 0) out vec4 gPosition;
layout(location = 1) out vec4 gNormal;
layout(location = 2) out vec4 gAlbedoSpec;
layout(location = 3) out vec4 gMaterial;

void main() {
    gPosition = vec4(0.0);
    gNormal = vec4(0.0, 0.0, 1.0, 1.0);
    gAlbedoSpec = vec4(0.0, 1.0, 0.0, 0.0);
    gMaterial = vec4(0.0, 1.0, 0.0, 0.0);
}
