/*
 * Keeps timed line segments and a flat vertex list in step, and copies that list to the GPU
 * lazily. Add, Age and Clear touch memory alone and mark the list as changed; Draw uploads when
 * marked, then draws.
 */
#include "render/DebugLines.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

void DebugLineList::RebuildVertices() {
    vertices_.clear();
    for (const DebugLine& line : lines_) {
        vertices_.push_back(line.from);
        vertices_.push_back(line.to);
    }
}

void DebugLineList::UploadVertices() {
    // Created on first upload, when a context is current. The vertex array remembers the buffer
    // and layout, so later uploads need only replace the data.
    if (vertexArray_ == 0) {
        vertexArray_.Generate();
        vertexBuffer_.Generate();
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vector3)), vertices_.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    verticesChanged_ = false;
}

void DebugLineList::Add(const Vector3& from, const Vector3& to, const std::array<float, 4>& colour, float seconds) {
    lines_.push_back({colour, from, to, seconds});
    vertices_.push_back(from);
    vertices_.push_back(to);
    verticesChanged_ = true;
}

void DebugLineList::Age(float seconds) {
    const std::size_t before = lines_.size();
    for (DebugLine& line : lines_) line.remaining -= seconds;
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [](const DebugLine& line) { return line.remaining <= 0.0f; }),
                 lines_.end());
    // Ageing alone moves no vertices, so nothing is rebuilt or uploaded unless a line expired.
    if (lines_.size() == before) return;
    RebuildVertices();
    verticesChanged_ = true;
}

void DebugLineList::Clear() {
    lines_.clear();
    vertices_.clear();
    verticesChanged_ = true;
}

void DebugLineList::Draw() {
    // Precedes the empty check so that a cleared list also reaches the buffer and resets the mark.
    if (verticesChanged_) UploadVertices();
    if (vertices_.empty()) return;
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
}

void DebugLineList::ReleaseBuffers() {
    vertexArray_.Reset();
    vertexBuffer_.Reset();
    // Lines survive the release, so the next Draw must upload them into fresh buffers.
    verticesChanged_ = true;
}
