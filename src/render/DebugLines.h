#pragma once
// Coloured line segments in world space with a lifetime in seconds of scaled time, drawn into the
// G-buffer at the end of the geometry pass. RenderManager holds the list (scripts add lines through
// it). The lines keep a vertex array and buffer of their own (position as attribute 0); the vertex
// list goes to the GPU when it is next drawn after a change, so lines may be added and aged without
// a GL context. Main thread only.
#include <array>
#include <vector>

#include "core/GlName.h"
#include "core/Vector.h"

struct DebugLine {
    std::array<float, 4> colour{};  // r, g, b, a as given (kept, not drawn)
    Vector3 from;
    Vector3 to;
    float remaining = 0.0f;  // seconds of scaled time left
};

class DebugLineList {
public:
    // Appends the line and its two vertices.
    void Add(const Vector3& from, const Vector3& to, const std::array<float, 4>& colour, float seconds);
    // Ages every line by `seconds` and removes those with no time left, keeping the order of the
    // others; rebuilds the vertex list when the number of lines changed.
    void Age(float seconds);
    // Empties both lists (their storage stays).
    void Clear();
    // Draws the vertex list as GL_LINES with the program that is current (uploading it first when it
    // changed).
    void Draw();
    // Releases the vertex array and buffer (teardown; a GL context must be current).
    void ReleaseBuffers();

    // In order of addition; the vertices hold from and to of each line, two entries per line.
    const std::vector<DebugLine>& Lines() const { return lines_; }
    const std::vector<Vector3>& Vertices() const { return vertices_; }

private:
    void RebuildVertices();
    void UploadVertices();

    std::vector<DebugLine> lines_;
    std::vector<Vector3> vertices_;
    GlVertexArray vertexArray_;
    GlBuffer vertexBuffer_;
    bool verticesChanged_ = false;  // the list differs from what the buffer holds
};
