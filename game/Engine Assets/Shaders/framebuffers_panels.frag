#version 330 core
in vec2 vUV;

// Panels: each panel's image inside its rectangle, later panels on top.
uniform sampler2D panelTexture1;
uniform sampler2D panelTexture2;
uniform sampler2D panelTexture3;
uniform float minX[3];
uniform float maxX[3];
uniform float minY[3];
uniform float maxY[3];

layout(location = 0) out vec4 fragColour;

void main() {
    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);
    if (vUV.x >= minX[0] && vUV.x <= maxX[0] && vUV.y >= minY[0] && vUV.y <= maxY[0]) colour = texture(panelTexture1, vUV);
    if (vUV.x >= minX[1] && vUV.x <= maxX[1] && vUV.y >= minY[1] && vUV.y <= maxY[1]) colour = texture(panelTexture2, vUV);
    if (vUV.x >= minX[2] && vUV.x <= maxX[2] && vUV.y >= minY[2] && vUV.y <= maxY[2]) colour = texture(panelTexture3, vUV);
    fragColour = vec4(colour.rgb, 1.0);
}
