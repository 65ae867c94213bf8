#version 330 core
// Forward shading of a mesh: texture under ambient light and fog.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec3 vColour;

uniform sampler2D theTexture;
uniform vec3 mainDiffuseColour;
uniform vec3 mainAmbientColour;
uniform vec3 fogColour;
uniform float fogIntensity;
uniform vec3 eyePosition;

out vec4 fragColour;

void main() {
    vec4 albedo = texture(theTexture, vUV);
    if (albedo.a < 0.1) discard;
    vec3 colour = (albedo.rgb + vColour) * (mainAmbientColour + vec3(1.0)) + mainDiffuseColour;
    float fog = clamp(length(vWorldPos - eyePosition) * fogIntensity * 0.001, 0.0, 1.0);
    fragColour = vec4(mix(colour, fogColour, fog), 1.0);
}
