#include "assets/Model.h"

#include <GL/glew.h>
#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Mesh

void Mesh::Release() {
    ebo.Reset();
    vbo.Reset();
    vao.Reset();
    indexCount = 0;
    positions = {};
    uv0 = {};
    normals = {};
    tangents = {};
    bitangents = {};
    uv1 = {};
    colours = {};
    indices = {};
    name = {};
}

void Mesh::Upload() {
    indexCount = static_cast<std::uint32_t>(indices.size());
    vao.Generate();
    glBindVertexArray(vao);

    ebo.Generate();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_DYNAMIC_DRAW);

    struct Block {
        const void* data;
        std::size_t bytes;
        GLint components;
        std::size_t* size;
    };
    const Block blocks[] = {
        {positions.data(), positions.size() * sizeof(Vector3), 3, &positionBytes},
        {uv0.data(), uv0.size() * sizeof(Vector2), 2, &uv0Bytes},
        {normals.data(), normals.size() * sizeof(Vector3), 3, &normalBytes},
        {tangents.data(), tangents.size() * sizeof(Vector3), 3, &tangentBytes},
        {bitangents.data(), bitangents.size() * sizeof(Vector3), 3, &bitangentBytes},
        {uv1.data(), uv1.size() * sizeof(Vector2), 2, &uv1Bytes},
        {colours.data(), colours.size() * sizeof(Vector3), 3, &colourBytes},
    };
    static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8, "vertex blocks are tightly packed floats");

    vertexBytes = 0;
    for (const Block& block : blocks) {
        *block.size = block.bytes;
        vertexBytes += block.bytes;
    }
    colourOffset = vertexBytes - colourBytes;

    vbo.Generate();
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    std::size_t offset = 0;
    GLuint location = 0;
    for (const Block& block : blocks) {
        if (block.bytes != 0) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(block.bytes),
                            block.data);
        }
        glVertexAttribPointer(location, block.components, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(block.components * sizeof(float)),
                              reinterpret_cast<const void*>(offset));
        glEnableVertexAttribArray(location);
        offset += block.bytes;
        ++location;
    }

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// ---------------------------------------------------------------------------------------------
// Model

Model::Model(Model&& other) noexcept { *this = std::move(other); }

Model& Model::operator=(Model&& other) noexcept {
    if (this == &other) return *this;
    loaded = std::exchange(other.loaded, false);
    animated = std::exchange(other.animated, false);
    meshes = std::move(other.meshes);
    other.meshes.clear();
    centre = std::exchange(other.centre, Vector3{});
    radius = std::exchange(other.radius, 1.0f);
    boneTransforms = std::move(other.boneTransforms);
    other.boneTransforms.clear();
    return *this;
}

namespace {

constexpr unsigned ImportFlags =
    aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_FlipUVs;
static_assert(ImportFlags == 0x800049u, "the engine's post-processing steps");

// Every importer setting that shapes the node tree or the vertex data, set explicitly so that
// a file imports the same way whatever the library's defaults.
void PinImporterConfiguration(Assimp::Importer& importer) {
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ALL_GEOMETRY_LAYERS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ALL_MATERIALS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_MATERIALS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_TEXTURES, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_CAMERAS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_LIGHTS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ANIMATIONS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_WEIGHTS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_STRICT_MODE, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_OPTIMIZE_EMPTY_ANIMATION_CURVES, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_EMBEDDED_TEXTURES_LEGACY_NAMING, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_REMOVE_EMPTY_BONES, true);
    importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
    importer.SetPropertyBool(AI_CONFIG_FBX_USE_SKELETON_BONE_CONTAINER, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_USE_COLLADA_NAMES, false);
    importer.SetPropertyBool(AI_CONFIG_FAVOUR_SPEED, false);
    importer.SetPropertyFloat(AI_CONFIG_PP_CT_MAX_SMOOTHING_ANGLE, 45.0f);
    importer.SetPropertyInteger(AI_CONFIG_PP_CT_TEXTURE_CHANNEL_INDEX, 0);
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 175.0f);
    importer.SetPropertyFloat(AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY, 1.0f);
    importer.SetPropertyFloat(AI_CONFIG_APP_SCALE_KEY, 1.0f);
}

// Leaves the importer only the readers of the engine's model formats. Assimp falls back to sniffing
// the content with every reader it has when the one the extension names declines a file, and some
// of those readers trust counts in the file enough to allocate without bound.
void KeepOnlyModelFormatReaders(Assimp::Importer& importer) {
    const std::size_t kept[] = {importer.GetImporterIndex("obj"), importer.GetImporterIndex("fbx"),
                                importer.GetImporterIndex("dae")};
    std::vector<Assimp::BaseImporter*> others;
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
        if (i != kept[0] && i != kept[1] && i != kept[2]) others.push_back(importer.GetImporter(i));
    }
    for (Assimp::BaseImporter* reader : others) {
        // Unregistering hands the reader back to us.
        if (importer.UnregisterLoader(reader) == aiReturn_SUCCESS) delete reader;
    }
}

Vector3 ToVector(const aiVector3D& v) { return {v.x, v.y, v.z}; }
Vector3 Negated(const aiVector3D& v) { return {-v.x, -v.y, -v.z}; }
float AxisValue(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

struct ImportCounts {
    std::size_t otherPrimitives = 0;  // lines and points: not part of a triangle list
    std::size_t badFaces = 0;         // triangles with an index past the vertex list
    std::size_t badMeshRefs = 0;      // node mesh indices past the scene's mesh list
};

// One Mesh for one mesh reference of a node, with the node transform T it receives. Appends the
// mesh's positions transformed by T to `points`.
Mesh ProcessMesh(const aiMesh& source, const aiNode& node, const aiMatrix4x4& transform,
                 std::vector<Vector3>& points, ImportCounts& counts) {
    Mesh mesh;
    mesh.name = node.mName.C_Str();
    aiVector3D scaling, rotation, position;
    transform.Decompose(scaling, rotation, position);
    mesh.scale = ToVector(scaling);
    mesh.rotation = ToVector(rotation);
    mesh.position = ToVector(position);

    const unsigned count = source.mVertices ? source.mNumVertices : 0;
    const aiVector3D* uvSet0 = source.mTextureCoords[0];
    const aiVector3D* uvSet1 = source.mTextureCoords[1];
    const aiColor4D* colourSet = source.mColors[0];
    mesh.positions.reserve(count);
    mesh.uv0.reserve(count);
    mesh.normals.reserve(count);
    mesh.tangents.reserve(count);
    mesh.bitangents.reserve(count);
    mesh.uv1.reserve(count);
    mesh.colours.reserve(count);
    points.reserve(points.size() + count);
    for (unsigned i = 0; i < count; ++i) {
        mesh.positions.push_back(ToVector(source.mVertices[i]));
        mesh.uv0.push_back(uvSet0 ? Vector2{uvSet0[i].x, uvSet0[i].y} : Vector2{});
        // Streams the file lacks (normals of a mesh of lines or points, tangents of a mesh without
        // texture coordinates) read as zero vectors.
        mesh.normals.push_back(source.mNormals ? Negated(source.mNormals[i]) : Vector3{});
        mesh.tangents.push_back(source.mTangents ? Negated(source.mTangents[i]) : Vector3{});
        mesh.bitangents.push_back(source.mBitangents ? Negated(source.mBitangents[i]) : Vector3{});
        mesh.uv1.push_back(uvSet1 ? Vector2{uvSet1[i].x, uvSet1[i].y} : Vector2{});
        mesh.colours.push_back(colourSet ? Vector3{colourSet[i].r, colourSet[i].g, colourSet[i].b}
                                         : Vector3{1.0f, 0.0f, 0.0f});
        const Vector3 point = ToVector(transform * source.mVertices[i]);
        if (IsFinite(point)) points.push_back(point);
    }

    // The index buffer is drawn as a triangle list: only whole triangles within the vertex list
    // go in.
    mesh.indices.reserve(source.mFaces ? std::size_t{source.mNumFaces} * 3 : 0);
    for (unsigned f = 0; source.mFaces && f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices != 3 || !face.mIndices) {
            ++counts.otherPrimitives;
            continue;
        }
        if (face.mIndices[0] >= count || face.mIndices[1] >= count || face.mIndices[2] >= count) {
            ++counts.badFaces;
            continue;
        }
        mesh.indices.insert(mesh.indices.end(), face.mIndices, face.mIndices + 3);
    }
    return mesh;
}

} // namespace

bool Model::Import(const std::string& path, std::string& message) {
    message.clear();
    Assimp::Importer importer;
    PinImporterConfiguration(importer);
    KeepOnlyModelFormatReaders(importer);
    animated = false;

    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFile(path, ImportFlags);
    } catch (const std::exception& error) {
        message = error.what();
        scene = nullptr;
    }
    if (!scene || !scene->mRootNode) {
        loaded = false;
        if (message.empty()) message = importer.GetErrorString();
        if (message.empty()) message = "the importer returned no scene";
        return false;
    }

    // Depth first, a node's meshes before its children, children in order. A mesh receives the
    // product of its ancestors' transformations below the root (the nearer ancestor on the left),
    // times the inverse of the root's: so the root's own meshes get that inverse, the meshes of the
    // root's children the identity, and a node's own transformation reaches only its descendants.
    // An explicit stack keeps deep files from exhausting the thread's stack.
    ImportCounts counts;
    std::vector<Vector3> points;
    aiMatrix4x4 rootInverse = scene->mRootNode->mTransformation;
    rootInverse.Inverse();
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene->mRootNode, rootInverse}};
    while (!pending.empty()) {
        const auto [node, transform] = pending.back();
        pending.pop_back();
        for (unsigned i = 0; node->mMeshes && i < node->mNumMeshes; ++i) {
            const unsigned index = node->mMeshes[i];
            if (index >= scene->mNumMeshes || !scene->mMeshes[index]) {
                ++counts.badMeshRefs;
                continue;
            }
            meshes.push_back(ProcessMesh(*scene->mMeshes[index], *node, transform, points, counts));
        }
        for (unsigned c = node->mNumChildren; node->mChildren && c > 0; --c) {
            const aiNode* child = node->mChildren[c - 1];
            if (child) pending.emplace_back(child, node->mTransformation * transform);
        }
    }
    loaded = true;
    importer.FreeScene();

    ComputeBoundingSphere(points);

    if (counts.otherPrimitives != 0 || counts.badFaces != 0 || counts.badMeshRefs != 0) {
        message = "left out " + std::to_string(counts.otherPrimitives) + " line or point primitives, " +
                  std::to_string(counts.badFaces) + " faces with indices past their vertex list and " +
                  std::to_string(counts.badMeshRefs) + " references to missing meshes";
    }
    return true;
}

void Model::ComputeBoundingSphere(const std::vector<Vector3>& points) {
    if (points.empty()) return;
    // One pass for the extreme points of each axis; ties keep the earlier point.
    Vector3 minimum[3] = {points[0], points[0], points[0]};
    Vector3 maximum[3] = {points[0], points[0], points[0]};
    for (const Vector3& p : points) {
        for (int axis = 0; axis < 3; ++axis) {
            if (AxisValue(p, axis) < AxisValue(minimum[axis], axis)) {
                minimum[axis] = p;
            } else if (AxisValue(p, axis) > AxisValue(maximum[axis], axis)) {
                maximum[axis] = p;
            }
        }
    }
    // The widest pair starts the sphere; on equal distances the earlier axis wins.
    int widest = 0;
    float widestSquared = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 d = maximum[axis] - minimum[axis];
        const float squared = Dot(d, d);
        if (squared > widestSquared) {
            widestSquared = squared;
            widest = axis;
        }
    }
    centre = (minimum[widest] + maximum[widest]) * 0.5f;
    radius = std::sqrt(widestSquared) * 0.5f;

    // Grow it over every point outside.
    for (const Vector3& p : points) {
        const Vector3 d = p - centre;
        const float squared = Dot(d, d);
        if (squared > radius * radius) {
            const float distance = std::sqrt(squared);
            radius = (distance + radius) * 0.5f;
            const Vector3 weighted = centre * radius + p * (distance - radius);
            centre = {weighted.x / distance, weighted.y / distance, weighted.z / distance};
        }
    }
}
