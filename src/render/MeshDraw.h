#pragma once
// The one way the renderer draws a mesh: its vertex array and index buffer bound, its triangles
// drawn with 32-bit indices, both unbound again. Main thread, a program current.
struct Mesh;

void DrawMesh(const Mesh& mesh);
