#include "render/DebugLines.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "core/Clock.h"
#include "core/GlName.h"

std::vector<DebugLine> DebugLines;
std::vector<Vector3> DebugLineVertices;

namespace {

GlVertexArray LineVertexArray;
GlBuffer LineVertexBuffer;
bool VerticesChanged = false;  // the list differs from what the buffer holds

void RebuildVertices() {
    DebugLineVertices.clear();
    for (const DebugLine& line : DebugLines) {
        DebugLineVertices.push_back(line.from);
        DebugLineVertices.push_back(line.to);
    }
}

void UploadVertices() {
    if (LineVertexArray == 0) {
        LineVertexArray.Generate();
        LineVertexBuffer.Generate();
        glBindVertexArray(LineVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, LineVertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, LineVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(DebugLineVertices.size() * sizeof(Vector3)),
                 DebugLineVertices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    VerticesChanged = false;
}

} // namespace

void AddDebugLine(const Vector3& from, const Vector3& to, const std::array<float, 4>& colour, float seconds) {
    DebugLines.push_back({colour, from, to, seconds});
    DebugLineVertices.push_back(from);
    DebugLineVertices.push_back(to);
    VerticesChanged = true;
}

void UpdateDebugLines() {
    const std::size_t before = DebugLines.size();
    for (DebugLine& line : DebugLines) line.remaining -= DeltaTime;
    DebugLines.erase(std::remove_if(DebugLines.begin(), DebugLines.end(),
                                    [](const DebugLine& line) { return line.remaining <= 0.0f; }),
                     DebugLines.end());
    if (DebugLines.size() == before) return;
    RebuildVertices();
    VerticesChanged = true;
}

void RemoveDebugLines() {
    DebugLines.clear();
    DebugLineVertices.clear();
    VerticesChanged = true;
}

void DrawDebugLines() {
    if (VerticesChanged) UploadVertices();
    if (DebugLineVertices.empty()) return;
    glBindVertexArray(LineVertexArray);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(DebugLineVertices.size()));
    glBindVertexArray(0);
}

void ReleaseDebugLineBuffers() {
    LineVertexArray.Reset();
    LineVertexBuffer.Reset();
    VerticesChanged = true;
}
