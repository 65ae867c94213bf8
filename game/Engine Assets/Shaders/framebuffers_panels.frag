#version 330 core
in vec2 vUV;

// Panels: each panel's image inside its rectangle, later panels on top where they were written.
uniform sampler2D panelTexture1;
uniform sampler2D panelTexture2;
uniform sampler2D panelTexture3;
uniform float minX[3];
uniform float maxX[3];
uniform float minY[3];
uniform float maxY[3];

layout(location = 0) out vec4 fragColour;

// A panel whose texture was never written is transparent (its target starts cleared to 0).
vec4 Over(vec4 colour, sampler2D panel, int i) {
    if (vUV.x < minX[i] || vUV.x > maxX[i] || vUV.y < minY[i] || vUV.y > maxY[i]) return colour;
    vec4 texel = texture(panel, vUV);
    return vec4(mix(colour.rgb, texel.rgb, texel.a), 1.0);
}

void main() {
    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);
    colour = Over(colour, panelTexture1, 0);
    colour = Over(colour, panelTexture2, 1);
    colour = Over(colour, panelTexture3, 2);
    fragColour = vec4(colour.rgb, 1.0);
}
