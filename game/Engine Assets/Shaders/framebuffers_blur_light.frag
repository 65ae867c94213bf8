#version 330 core
in vec2 vUV;

// Light blur: passes its inputs through.
uniform sampler2D lAlbedoBlur;
uniform sampler2D lHighlightColourBlur;
uniform sampler2D lBlurThresholdBlur;
uniform sampler2D volumetricBuffer;
uniform bool horizontal;

layout(location = 0) out vec4 lAlbedo;
layout(location = 1) out vec4 lHighlightColour;
layout(location = 2) out vec4 lBlurThreshold;
layout(location = 3) out vec4 lDOF;

void main() {
    lAlbedo = texture(lAlbedoBlur, vUV);
    lHighlightColour = texture(lHighlightColourBlur, vUV);
    lBlurThreshold = texture(lBlurThresholdBlur, vUV);
    lDOF = texture(volumetricBuffer, vUV);
}
