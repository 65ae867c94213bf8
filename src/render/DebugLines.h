#pragma once
// Coloured line segments in world space with a lifetime in seconds of scaled time, drawn into the
// G-buffer at the end of the geometry pass. The lines keep a vertex array and buffer of their own
// (position as attribute 0); the vertex list goes to the GPU when it is next drawn after a change,
// so lines may be added and aged without a GL context. Main thread only.
#include <array>
#include <vector>

#include "core/Vector.h"

struct DebugLine {
    std::array<float, 4> colour{};  // r, g, b, a as given (kept, not drawn)
    Vector3 from;
    Vector3 to;
    float remaining = 0.0f;  // seconds of scaled time left
};

// In order of addition; the vertices hold from and to of each line, two entries per line.
extern std::vector<DebugLine> DebugLines;
extern std::vector<Vector3> DebugLineVertices;

// Appends the line and its two vertices.
void AddDebugLine(const Vector3& from, const Vector3& to, const std::array<float, 4>& colour, float seconds);
// Ages every line by DeltaTime and removes those with no time left, keeping the order of the others;
// rebuilds the vertex list when the number of lines changed.
void UpdateDebugLines();
// Empties both lists (their storage stays).
void RemoveDebugLines();
// Draws the vertex list as GL_LINES with the program that is current (uploading it first when it
// changed).
void DrawDebugLines();
// Releases the vertex array and buffer (teardown; a GL context must be current).
void ReleaseDebugLineBuffers();
