#pragma once
// Screen-space drawing shared by UI quads and text: the pixel space of the game camera's viewport,
// and the one dynamic vertex buffer (six vertices of x, y, u, v) through which every quad and glyph
// is streamed, one draw each. Main thread.
#include <GL/glew.h>

#include "core/Matrix4.h"
#include "core/Vector.h"

extern GLuint UIQuadVAO;
extern GLuint UIQuadVBO;

// Makes the vertex array and its 96-byte GL_DYNAMIC_DRAW buffer (attribute 0: four floats).
void CreateUIQuadBuffer();
void ReleaseUIQuadBuffer();

// The game camera's viewport in pixels: W = (viewportMax.x - viewportMin.x) x viewportWidth, H likewise.
// False (and nothing is drawn by the callers) while there is no game camera.
bool UIViewportSize(float& width, float& height);

// Orthographic projection over x 0..W, y 0..H, z -1..1.
Matrix4 UIProjection(float width, float height);

// Writes the six vertices into the shared buffer and draws them with the texture bound on the
// active unit (0: none).
void DrawUIVertices(const float (&vertices)[24], GLuint texture);
