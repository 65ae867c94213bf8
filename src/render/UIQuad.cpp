#include "render/UIQuad.h"

#include "render/Camera.h"

GLuint UIQuadVAO = 0;
GLuint UIQuadVBO = 0;

void CreateUIQuadBuffer() {
    ReleaseUIQuadBuffer();
    glGenVertexArrays(1, &UIQuadVAO);
    glGenBuffers(1, &UIQuadVBO);
    glBindVertexArray(UIQuadVAO);
    glBindBuffer(GL_ARRAY_BUFFER, UIQuadVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 24, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void ReleaseUIQuadBuffer() {
    if (UIQuadVBO != 0) glDeleteBuffers(1, &UIQuadVBO);
    if (UIQuadVAO != 0) glDeleteVertexArrays(1, &UIQuadVAO);
    UIQuadVBO = 0;
    UIQuadVAO = 0;
}

bool UIViewportSize(float& width, float& height) {
    if (!GameCamera) return false;
    width = (GameCamera->viewportMax.x - GameCamera->viewportMin.x) * GameCamera->viewportWidth;
    height = (GameCamera->viewportMax.y - GameCamera->viewportMin.y) * GameCamera->viewportHeight;
    return true;
}

Matrix4 UIProjection(float width, float height) {
    Matrix4 p;
    p.m[0] = 2.0f / width;
    p.m[5] = 2.0f / height;
    p.m[10] = -1.0f;
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    p.m[15] = 1.0f;
    return p;
}

void DrawUIVertices(const float (&vertices)[24], GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, UIQuadVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
    glBindVertexArray(UIQuadVAO);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}
