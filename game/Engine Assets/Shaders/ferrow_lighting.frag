#version 330 core
in vec2 vUV;

// Image-based lighting: shades the G-buffer (unlit: albedo under ambient light plus emissive colour).
uniform sampler2D gPosition;
uniform sampler2D gAlbedoSpec;
uniform sampler2D gMaterial;
uniform vec3 mainAmbientColour;

layout(location = 0) out vec4 lAlbedo;
layout(location = 1) out vec4 lHighlightColour;
layout(location = 2) out vec4 lBlurThreshold;
layout(location = 3) out vec4 lDOF;

void main() {
    vec4 albedo = texture(gAlbedoSpec, vUV);
    vec4 material = texture(gMaterial, vUV);
    vec3 colour = albedo.rgb * (mainAmbientColour + vec3(1.0)) + material.rgb;
    lAlbedo = vec4(colour, 1.0);
    lHighlightColour = vec4(0.0);
    lBlurThreshold = vec4(max(colour - vec3(1.0), vec3(0.0)), 1.0);
    lDOF = vec4(texture(gPosition, vUV).xyz, 1.0);
}
