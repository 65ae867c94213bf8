/*
 * Draws one mesh as indexed triangles.
 */
#include "render/MeshDraw.h"

#include <GL/glew.h>

#include "assets/Model.h"

void DrawMesh(const Mesh& mesh) {
    glBindVertexArray(mesh.vao);
    // The index buffer binding belongs to the vertex array, and the unbinding below clears it
    // there, so each draw binds it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}
