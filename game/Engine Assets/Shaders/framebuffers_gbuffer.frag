#version 330 core
// Geometry pass: writes the G-buffer of the lit scene.
// 0 gPosition: world position, 1; 1 gNormal: unit world normal, 1;
// 2 gAlbedoSpec: albedo (texture plus painted vertex colour), specular intensity;
// 3 gMaterial: emissive colour (the material's diffuse colour), highlight cut-off.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec3 vColour;

uniform sampler2D theTexture;
uniform vec3 mainDiffuseColour;
uniform float cutoff;

layout(location = 0) out vec4 gPosition;
layout(location = 1) out vec4 gNormal;
layout(location = 2) out vec4 gAlbedoSpec;
layout(location = 3) out vec4 gMaterial;

void main() {
    vec4 albedo = texture(theTexture, vUV);
    if (albedo.a < 0.1) discard;
    gPosition = vec4(vWorldPos, 1.0);
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    gNormal = vec4(n, 1.0);
    gAlbedoSpec = vec4(albedo.rgb + vColour, 0.5);
    gMaterial = vec4(mainDiffuseColour, cutoff);
}
