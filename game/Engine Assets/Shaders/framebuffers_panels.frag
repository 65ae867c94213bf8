#version 330 core
in vec2 vUV;

// Panels: each panel's image inside its rectangle (screen fractions, edges included), panel 1 over
// panel 0 and panel 2 over both, each by its alpha: a panel no frame has written holds (0, 0, 0, 0)
// and shows nothing, while a written panel is opaque. Where no panel shows, the screen is black.
// The panels are full-size targets read at this pixel's own texel (through a nearest-filter sampler).
// Built without reading panel n (NO_PANEL1..3) while it holds nothing. With ONE_PANEL (one panel
// read) the quad is drawn only over the pixels inside that panel's rectangle: none is tested.
uniform sampler2D panelTexture1;
uniform sampler2D panelTexture2;
uniform sampler2D panelTexture3;
uniform float minX[3];
uniform float maxX[3];
uniform float minY[3];
uniform float maxY[3];

layout(location = 0) out vec4 fragColour;

bool Inside(int i) {
#ifdef ONE_PANEL
    return true;
#else
    return vUV.x >= minX[i] && vUV.x <= maxX[i] && vUV.y >= minY[i] && vUV.y <= maxY[i];
#endif
}

vec3 Over(vec3 below, vec4 panel) { return mix(below, panel.rgb, clamp(panel.a, 0.0, 1.0)); }

void main() {
    vec3 colour = vec3(0.0);
#ifndef NO_PANEL1
    if (Inside(0)) colour = Over(colour, texture(panelTexture1, vUV));
#endif
#ifndef NO_PANEL2
    if (Inside(1)) colour = Over(colour, texture(panelTexture2, vUV));
#endif
#ifndef NO_PANEL3
    if (Inside(2)) colour = Over(colour, texture(panelTexture3, vUV));
#endif
    fragColour = vec4(colour, 1.0);
}
