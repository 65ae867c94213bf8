#pragma once
// The model asset: the meshes of one model file imported with Assimp as a static mesh set, their
// GL buffers once uploaded, and a bounding sphere in model space.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GlName.h"
#include "core/Matrix4.h"
#include "core/Vector.h"

// One mesh reference of the file. The seven vertex lists hold one entry per vertex, in the file's
// vertex order. The vertex buffer holds them as tightly packed float blocks back to back, in the
// order below, each bound to a fixed attribute location:
//   0 positions (3)  1 uv0 (2)  2 normals (3)  3 tangents (3)  4 bitangents (3)  5 uv1 (2)  6 colours (3)
// The index buffer holds `indices` as 32-bit unsigned integers drawn as a triangle list. The vertex
// array does not keep the index buffer: whoever draws binds `ebo` after binding `vao`.
// Moved, never copied; a move takes the GL names.
struct Mesh {
    // Buffer layout recorded by Upload, in bytes.
    std::size_t colourOffset = 0;
    std::size_t positionBytes = 0;
    std::size_t normalBytes = 0;
    std::size_t tangentBytes = 0;
    std::size_t bitangentBytes = 0;
    std::size_t uv1Bytes = 0;
    std::size_t colourBytes = 0;
    std::size_t vertexBytes = 0;
    std::size_t uv0Bytes = 0;

    std::vector<Vector3> positions;
    std::vector<Vector2> uv0;
    std::vector<Vector3> normals;
    std::vector<Vector3> tangents;
    std::vector<Vector3> bitangents;
    std::vector<Vector2> uv1;
    std::vector<Vector3> colours;  // red, green, blue

    // The node transform the mesh received, decomposed (rotation as Euler angles in radians).
    Vector3 position;
    Vector3 rotation;
    Vector3 scale;
    std::string name;  // of the node that holds the mesh

    std::vector<std::uint32_t> indices;

    GlBuffer vbo;
    GlVertexArray vao;
    GlBuffer ebo;
    std::uint32_t indexCount = 0;  // indices given to the index buffer; 0 until uploaded

    // Main thread: creates the vertex array, the index buffer and the vertex buffer from the lists.
    void Upload();
    // Deletes the GL objects (only those that exist, so a mesh never uploaded makes no GL call),
    // zeroes the names and the index count, and frees the lists.
    void Release();
};

// Moved, never copied: a move takes the meshes and every value and leaves the source empty.
// A model that holds uploaded meshes is destroyed on the main thread.
class Model {
public:
    bool loaded = false;    // the importer returned a scene
    bool animated = false;  // read from "boolAnimated", cleared by the import: models are static
    std::vector<Mesh> meshes;
    Vector3 centre;
    float radius = 1.0f;
    // Bone matrices for skinned drawing; always empty, since models carry no skeleton.
    std::vector<Matrix4> boneTransforms;

    Model() = default;
    Model(Model&& other) noexcept;
    Model& operator=(Model&& other) noexcept;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Imports the file as a static mesh set and computes the bounding sphere. A file the importer
    // cannot read leaves the model empty (not loaded, no meshes, centre 0, radius 1) and returns
    // false. `message` receives the importer's reason on failure, or a note on primitives that
    // were left out (lines, points, faces with indices past the vertex list); empty otherwise.
    bool Import(const std::string& path, std::string& message);

    // Ritter's bounding sphere of the points into centre and radius; no points leave them as
    // they are.
    void ComputeBoundingSphere(const std::vector<Vector3>& points);

    // Fills the bone list for the given time; models are static, so this does nothing.
    void UpdateBoneTransforms(float /*seconds*/) {}
};
