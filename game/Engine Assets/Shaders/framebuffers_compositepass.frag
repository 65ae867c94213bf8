#version 330 core
in vec2 vUV;

// Composite: the lit image with the highlights added.
uniform sampler2D lAlbedo;
uniform sampler2D highlightTexture;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = vec4(texture(lAlbedo, vUV).rgb + texture(highlightTexture, vUV).rgb, 1.0);
}
