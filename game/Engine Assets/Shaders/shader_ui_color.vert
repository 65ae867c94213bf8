#version 330 core
// UI quad and glyph vertex: (x, y, u, v) in the quad's own units.
layout(location = 0) in vec4 aVertex;

uniform mat4 projection;
uniform mat4 model;

out vec2 vUV;

void main() {
    vUV = aVertex.zw;
    gl_Position = projection * model * vec4(aVertex.xy, 0.0, 1.0);
}
