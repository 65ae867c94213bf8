/*
 * Follows Model and Mesh from importing a file to drawing it: vertex streams, mesh transforms,
 * results of failed imports, the bounding sphere, moves and GL buffers. Small fixtures are
 * compared with values worked out by hand, while Assimp's installed models serve for special cases
 * and for general consistency. The upload tests need a GL context; they trace the lists into one
 * vertex buffer, an index buffer and a vertex array, and then check that releasing the mesh
 * deletes them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "assets/Model.h"
#include "support/GlContext.h"
#include "support/TestData.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

// An absolute path: the tests using it need Assimp's model files installed there. The directory
// walk further down throws if one of its folders is absent.
const fs::path kAssimpModels = "/usr/share/assimp/models";

// The tolerance is absolute and applies to each component, so callers widen it for larger values
// or for expected numbers written with few decimals.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& label, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << label;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << label;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << label;
}

// A failed import is recorded and the model returned all the same, since gtest's ASSERT macros
// work only in functions returning void. It is the caller's assertion on the mesh count that stops
// it from indexing an empty list.
Model Imported(const fs::path& path) {
    Model model;
    std::string message;
    EXPECT_TRUE(model.Import(path.string(), message)) << path << ": " << message;
    return model;
}

// ---------------------------------------------------------------------------------------------
// Vertex streams

TEST(ModelImport, ObjCubeGivesOneMeshWithHandComputedStreams) {
    const Model model = Imported(kFixtures / "cube.obj");
    EXPECT_TRUE(model.loaded);
    EXPECT_FALSE(model.animated);
    EXPECT_TRUE(model.boneTransforms.empty());
    ASSERT_EQ(model.meshes.size(), 1u);
    const Mesh& mesh = model.meshes[0];
    EXPECT_EQ(mesh.name, "Cube");
    // The importer keeps one vertex per face corner: 6 quads of 4, each split into 2 triangles.
    ASSERT_EQ(mesh.positions.size(), 24u);
    // Two loops because the lists differ in element type, and a braced list of pointers needs a
    // single one.
    for (const auto* size : {&mesh.uv0, &mesh.uv1}) EXPECT_EQ(size->size(), 24u);
    for (const auto* size : {&mesh.normals, &mesh.tangents, &mesh.bitangents, &mesh.colours}) EXPECT_EQ(size->size(), 24u);
    ASSERT_EQ(mesh.indices.size(), 36u);
    // The quad 0 1 2 3 is split along its diagonal 0-2 and keeps its winding.
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 6),
              (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));

    // The front face, corners in file order; v is flipped (1 - v); the file's normal (0, 0, 1) and
    // the tangent frame it gives are negated.
    const Vector3 front[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // The lower corners have v = 0.25 in the file, and 1 - 0.25 = 0.75. Quarters are exact in
    // binary, so equality is a fair comparison below.
    const Vector2 uv[4] = {{0, 0.75f}, {1, 0.75f}, {1, 0.25f}, {0, 0.25f}};
    for (int i = 0; i < 4; ++i) {
        const std::string label = "vertex " + std::to_string(i);
        EXPECT_EQ(mesh.positions[i], front[i]) << label;
        EXPECT_EQ(mesh.uv0[i], uv[i]) << label;
        ExpectNear(mesh.normals[i], {0, 0, -1}, label);
        // u grows along +x, so its direction is stored negated as -x. The flipped v grows
        // downwards, from 0.25 at y = 1 to 0.75 at y = -1; its direction -y is stored negated as
        // +y.
        ExpectNear(mesh.tangents[i], {-1, 0, 0}, label);
        ExpectNear(mesh.bitangents[i], {0, 1, 0}, label);
    }
    // Every normal is the negated face normal of its quad.
    const Vector3 faceNormals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (std::size_t i = 0; i < 24; ++i) {
        // Four consecutive vertices belong to one quad: vertices 4 to 7 take faceNormals[1].
        ExpectNear(mesh.normals[i], faceNormals[i / 4] * -1.0f, "normal " + std::to_string(i));
        // The cube brings neither a second texture set nor colours. Such streams are still filled
        // to full length, uv1 with zeros and colours with red.
        EXPECT_EQ(mesh.uv1[i], (Vector2{0, 0}));
        EXPECT_EQ(mesh.colours[i], (Vector3{1, 0, 0}));
    }
    // A direct child of the root: the identity.
    EXPECT_EQ(mesh.position, (Vector3{0, 0, 0}));
    ExpectNear(mesh.rotation, {0, 0, 0}, "rotation");
    EXPECT_EQ(mesh.scale, (Vector3{1, 1, 1}));
    // The sphere holds every corner.
    for (const Vector3& p : mesh.positions) {
        const Vector3 d = p - model.centre;
        // The small relative slack covers rounding in the centre and radius.
        EXPECT_LE(std::sqrt(Dot(d, d)), model.radius * 1.0001f);
    }
    // No sphere around a cube of side 2 can be smaller than half its diagonal, sqrt(3), about
    // 1.732. The computed sphere may be larger than this minimum.
    EXPECT_GE(model.radius, std::sqrt(3.0f));
}

TEST(ModelImport, VertexColoursComeFromTheFirstColourSet) {
    const Model model = Imported(kAssimpModels / "OBJ/cube_with_vertexcolors.obj");
    ASSERT_FALSE(model.meshes.empty());
    bool other = false;
    // Red is the fill for files without colours, so a single vertex of another colour proves that
    // the file's own were read.
    for (const Vector3& c : model.meshes[0].colours) other = other || !(c == Vector3{1, 0, 0});
    EXPECT_TRUE(other);
}

TEST(ModelImport, SecondTextureSetFillsUv1) {
    const Model model = Imported(kAssimpModels / "Collada/cube_with_2UVs.DAE");
    ASSERT_FALSE(model.meshes.empty());
    bool nonZero = false;
    // Zero is the fill for a missing second set, so one non-zero coordinate is enough.
    for (const Vector2& uv : model.meshes[0].uv1) nonZero = nonZero || uv.x != 0.0f || uv.y != 0.0f;
    EXPECT_TRUE(nonZero);
}

// ---------------------------------------------------------------------------------------------
// The node-transform rule

// Root (up-axis conversion) > A (translate 10,0,0) > B (rotate 90 about z) > C (translate 0,0,3), each
// node referencing the same triangle (0,0,0) (1,0,0) (0,1,0) with normal (0,0,1).
// A mesh receives its ancestors' transformations below the root, nearer ancestor on the left
// (so C's is B x A: translate first, then rotate), never its own node's.
TEST(ModelImport, NodeTransformsInColladaAndFbx) {
    for (const char* file : {"hierarchy.dae", "hierarchy.fbx"}) {
        const Model model = Imported(kFixtures / file);
        ASSERT_EQ(model.meshes.size(), 3u) << file;
        struct Expect {
            const char* name;
            Vector3 position, rotation;
        };
        const float quarter = 1.5707964f;
        // A has no ancestor below the root and gets the identity; B gets A's translation. For C,
        // the origin moves to (10,0,0) and the quarter turn takes it to (0,10,0); the opposite
        // order would leave it at (10,0,0). C's own shift of 3 along z appears nowhere.
        const Expect expected[3] = {
            {"A", {0, 0, 0}, {0, 0, 0}},
            {"B", {10, 0, 0}, {0, 0, 0}},
            {"C", {0, 10, 0}, {0, 0, quarter}},
        };
        for (int i = 0; i < 3; ++i) {
            const Mesh& mesh = model.meshes[i];
            const std::string label = std::string(file) + " " + expected[i].name;
            EXPECT_EQ(mesh.name, expected[i].name) << label;
            ExpectNear(mesh.position, expected[i].position, label);
            ExpectNear(mesh.rotation, expected[i].rotation, label);
            ExpectNear(mesh.scale, {1, 1, 1}, label);
            // Each reference is its own mesh with the same untransformed vertices.
            ASSERT_EQ(mesh.positions.size(), 3u) << label;
            EXPECT_EQ(mesh.positions[1], (Vector3{1, 0, 0})) << label;
            ExpectNear(mesh.normals[0], {0, 0, -1}, label);
            EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2})) << label;
        }
        // Points: A (0,0,0) (1,0,0) (0,1,0); B (10,0,0) (11,0,0) (10,1,0); C (0,10,0) (0,11,0) (-1,10,0).
        // The x pair (-1,10,0)-(11,0,0) is the widest: centre (5,5,0), radius sqrt(244)/2, holding all.
        ExpectNear(model.centre, {5, 5, 0}, file, 1e-4f);
        // C's point (0,11,0) lies exactly on this sphere, as 5 x 5 + 6 x 6 = 61. Rounding may
        // therefore enlarge the sphere by a hair, which the tolerance absorbs.
        EXPECT_NEAR(model.radius, std::sqrt(61.0f), 1e-4f) << file;
    }
}

TEST(ModelImport, MeshesOnTheRootReceiveTheInverseRootTransformation) {
    struct Case {
        fs::path path;
        const char* rootName;
        Vector3 rotation;
    };
    const Case cases[] = {
        // The importer puts a point cloud's mesh on the root, whose transformation is the identity.
        {kAssimpModels / "OBJ/point_cloud.obj", "point_cloud.obj", {0, 0, 0}},
        // A z-up scene of cameras only: the root turns -90 degrees about x and holds the importer's
        // stand-in mesh, which receives the inverse turn.
        {kAssimpModels / "Collada/cameras.dae", "Scene", {1.5707964f, 0, 0}},
    };
    for (const Case& c : cases) {
        const Model model = Imported(c.path);
        ASSERT_EQ(model.meshes.size(), 1u) << c.path;
        // A mesh held by the root carries the root node's name.
        EXPECT_EQ(model.meshes[0].name, c.rootName) << c.path;
        ExpectNear(model.meshes[0].position, {0, 0, 0}, c.path.string());
        ExpectNear(model.meshes[0].rotation, c.rotation, c.path.string());
        ExpectNear(model.meshes[0].scale, {1, 1, 1}, c.path.string());
    }
}

// The importer is configured explicitly: FBX pivots stay separate helper nodes above the node they
// belong to, so under the node-transform rule the pivoted cube receives them. Had the pivots been
// folded into the cube's own node, its mesh would receive only its parent's transformation.
TEST(ModelImport, FbxPivotsImportAsHelperNodesWhateverTheLibraryDefaults) {
    const Model model = Imported(kAssimpModels / "FBX/cubes_with_mirroring_and_pivot.fbx");
    ASSERT_EQ(model.meshes.size(), 4u);
    // Two meshes share the name Cube1, so the order matters: the pivoted one can only be picked by
    // its index.
    const char* names[] = {"Cube2", "Cube1", "Cube3", "Cube1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model.meshes[i].name, names[i]) << i;
    const Mesh& pivoted = model.meshes[3];
    ExpectNear(pivoted.position, {1.09641f, -1.13278f, 1.44898f}, "position", 1e-4f);
    ExpectNear(pivoted.scale, {0.0773848f, 0.0773848f, 0.0773848f}, "scale", 1e-5f);
    // The mirrored cube: a direct child's child receives its parent's negative scale.
    ExpectNear(model.meshes[1].scale, {-0.1f, -0.1f, -0.1f}, "mirrored scale", 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Files without everything

TEST(ModelImport, LinesAndPointsAreLeftOutOfTheTriangleList) {
    Model model;
    std::string message;
    ASSERT_TRUE(model.Import((kFixtures / "mixed.obj").string(), message));
    // The import succeeded, yet the message is not empty: the return value tells success, not the
    // absence of a message.
    EXPECT_NE(message.find("2 line or point"), std::string::npos) << message;
    ASSERT_EQ(model.meshes.size(), 1u);
    const Mesh& mesh = model.meshes[0];
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // Runs over every vertex kept, including those used only by the lines and points.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // No texture coordinates: no tangent frame, zero vectors instead.
        EXPECT_EQ(mesh.uv0[i], (Vector2{0, 0}));
        EXPECT_EQ(mesh.tangents[i], (Vector3{0, 0, 0}));
        EXPECT_EQ(mesh.bitangents[i], (Vector3{0, 0, 0}));
    }
    ExpectNear(mesh.normals[0], {0, 0, -1}, "triangle normal");
}

TEST(ModelImport, FilesTheImporterCannotReadGiveTheEmptyModelWithAReason) {
    const fs::path cases[] = {
        kFixtures / "no-such-model.obj",
        kAssimpModels / "invalid/empty.obj",
        kAssimpModels / "invalid/malformed.obj",
        kAssimpModels / "invalid/OutOfMemory.off",  // a reader the engine does not use
        kFixtures / "grey-alpha-5x3.png",
    };
    for (const fs::path& path : cases) {
        Model model;
        // Set to a non-default value first, to show that a failed import resets the model instead
        // of leaving it as it was.
        model.animated = true;
        std::string message;
        EXPECT_FALSE(model.Import(path.string(), message)) << path;
        EXPECT_NE(message, "") << path;
        EXPECT_FALSE(model.loaded) << path;
        EXPECT_FALSE(model.animated) << path;
        EXPECT_TRUE(model.meshes.empty()) << path;
        EXPECT_EQ(model.centre, (Vector3{0, 0, 0})) << path;
        EXPECT_EQ(model.radius, 1.0f) << path;
    }
}

// Every OBJ, FBX and Collada file of Assimp's own test models, and its invalid ones, either
// imports into consistent meshes or gives the empty model.
TEST(ModelImport, RealModelsImportConsistentlyOrFailCleanly) {
    std::size_t imported = 0;
    for (const char* folder : {"OBJ", "FBX", "Collada", "invalid"}) {
        for (const auto& entry : fs::directory_iterator(kAssimpModels / folder)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            // The extension may be in capitals, as in cube_with_2UVs.DAE. The cast to unsigned
            // char is needed because tolower is undefined for negative values other than EOF.
            for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // The format folders are filtered by extension, while in "invalid" each regular file
            // is tried, whatever its type.
            if (ext != ".obj" && ext != ".fbx" && ext != ".dae" && std::string(folder) != "invalid") continue;
            const std::string label = entry.path().string();
            Model model;
            std::string message;
            // Failing is an accepted outcome for any one file, provided the model is left empty.
            if (!model.Import(entry.path().string(), message)) {
                EXPECT_TRUE(model.meshes.empty()) << label;
                EXPECT_EQ(model.radius, 1.0f) << label;
                continue;
            }
            ++imported;
            // A NaN or infinite coordinate that reaches the sphere would show up here.
            EXPECT_TRUE(std::isfinite(model.radius)) << label;
            for (const Mesh& mesh : model.meshes) {
                const std::size_t n = mesh.positions.size();
                EXPECT_EQ(mesh.uv0.size(), n) << label;
                EXPECT_EQ(mesh.normals.size(), n) << label;
                EXPECT_EQ(mesh.tangents.size(), n) << label;
                EXPECT_EQ(mesh.bitangents.size(), n) << label;
                EXPECT_EQ(mesh.uv1.size(), n) << label;
                EXPECT_EQ(mesh.colours.size(), n) << label;
                EXPECT_EQ(mesh.indices.size() % 3, 0u) << label;
                // Stops at the first bad index, where an EXPECT could print a message for each of
                // thousands. An index equal to n is already out of range.
                for (std::uint32_t index : mesh.indices) ASSERT_LT(index, n) << label;
            }
        }
    }
    // Since single failures are tolerated above, this count keeps the test from passing when
    // nearly everything fails to import.
    EXPECT_GT(imported, 50u);
}

// Load workers import several models at once, each with its own importer.
TEST(ModelImport, ConcurrentImportsGiveTheSameModelsAsOneAtATime) {
    const fs::path files[] = {kFixtures / "hierarchy.dae", kFixtures / "hierarchy.fbx", kFixtures / "cube.obj",
                              kAssimpModels / "OBJ/spider.obj"};
    constexpr int kRounds = 3;
    std::vector<Model> alone;
    for (const fs::path& file : files) alone.push_back(Imported(file));
    // Sized before any thread starts: each thread writes only its own element, and the vector must
    // not reallocate under them. Four files in three rounds give 12 imports.
    std::vector<Model> together(std::size(files) * kRounds);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < together.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before those objects
        // go away.
        threads.emplace_back([&, i] {
            std::string message;
            // The result is not looked at here: a failed import leaves no meshes, and the count
            // comparison after the join reveals it.
            together[i].Import(files[i % std::size(files)].string(), message);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < together.size(); ++i) {
        const Model& a = alone[i % std::size(files)];
        const Model& b = together[i];
        ASSERT_EQ(a.meshes.size(), b.meshes.size()) << i;
        // Exact equality is intended: the same file through the same arithmetic has to give the
        // same bits, whatever other threads are doing.
        EXPECT_EQ(a.centre, b.centre) << i;
        EXPECT_EQ(a.radius, b.radius) << i;
        for (std::size_t m = 0; m < a.meshes.size(); ++m) {
            EXPECT_EQ(a.meshes[m].indices, b.meshes[m].indices) << i;
            // std::equal below reads as many normals from b as a has. Comparing the position
            // counts first guards that, as each stream has one entry per vertex.
            ASSERT_EQ(a.meshes[m].positions.size(), b.meshes[m].positions.size()) << i;
            EXPECT_TRUE(std::equal(a.meshes[m].normals.begin(), a.meshes[m].normals.end(), b.meshes[m].normals.begin()))
                << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bounding sphere

TEST(ModelBoundingSphere, Cases) {
    // Used by the third row. The first sphere has centre (1,0,0) and radius 1, and (0,2,0) lies
    // sqrt(5) = 2.236 away. The new radius is (2.236 + 1) / 2 = 1.618, and the centre moves 0.618
    // towards the point, to about (0.724, 0.553, 0).
    const float r5 = std::sqrt(5.0f);
    const float grown = (r5 + 1.0f) / 2.0f;
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        Vector3 centre;
        float radius;
    };
    // In the second row the y pair gives centre (0,1.5,0) and radius 1.5. The point (2,0,0) is 2.5
    // away, so the radius becomes (2.5 + 1.5) / 2 = 2 and the centre moves 0.5 towards it, to
    // (0.4,1.2,0). Two points share the lowest y there, and the earlier one is taken. In the first
    // row (1,1,0) lies exactly on the sphere and must not grow it.
    const Case cases[] = {
        {"no point outside the first sphere", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {1, 0, 0}, 1.0f},
        {"the y pair starts it and (2,0,0) grows it", {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {0.4f, 1.2f, 0}, 2.0f},
        // x and y pairs equally far apart: x wins, the sphere starts at (1,0,0) and grows towards (0,2,0).
        {"equal pairs: the earlier axis", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
         {grown / r5, 2.0f * (r5 - grown) / r5, 0}, grown},
        {"z pair", {{0, 0, -1}, {0, 0, 1}}, {0, 0, 0}, 1.0f},
        {"one point", {{3, 4, 5}}, {3, 4, 5}, 0.0f},
    };
    for (const Case& c : cases) {
        Model model;
        model.ComputeBoundingSphere(c.points);
        ExpectNear(model.centre, c.centre, c.name);
        EXPECT_NEAR(model.radius, c.radius, 1e-5f) << c.name;
    }
    // No points at all give the empty model's radius of 1, unlike a single point, which gives 0.
    Model none;
    none.ComputeBoundingSphere({});
    EXPECT_EQ(none.centre, (Vector3{0, 0, 0}));
    EXPECT_EQ(none.radius, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Moves

TEST(ModelMove, TakesEverythingAndLeavesTheSourceEmpty) {
    Model a = Imported(kFixtures / "hierarchy.dae");
    // Set by hand so that the move has a non-default flag to carry over and to clear in the
    // source.
    a.animated = true;
    Model b(std::move(a));
    EXPECT_EQ(b.meshes.size(), 3u);
    EXPECT_TRUE(b.loaded);
    EXPECT_TRUE(b.animated);
    EXPECT_NEAR(b.radius, std::sqrt(61.0f), 1e-4f);
    // Reading a moved-from object is deliberate: the emptied source is part of what a move
    // promises here.
    EXPECT_TRUE(a.meshes.empty());
    EXPECT_FALSE(a.loaded);
    EXPECT_FALSE(a.animated);
    Model c;
    // Move assignment is separate code from the move constructor, hence the second hop.
    c = std::move(b);
    EXPECT_EQ(c.meshes.size(), 3u);
    EXPECT_TRUE(b.meshes.empty());
}

// ---------------------------------------------------------------------------------------------
// Upload (GL)

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    // Handed back even when compilation failed; deleting the shader is up to the caller.
    return shader;
}

TEST(MeshUpload, BuffersAndAttributesFollowTheFixedLayout) {
    REQUIRE_GL();
    Model model = Imported(kFixtures / "cube.obj");
    Mesh& mesh = model.meshes[0];
    mesh.Upload();
    ASSERT_NE(mesh.vao, 0u);
    ASSERT_NE(mesh.vbo, 0u);
    ASSERT_NE(mesh.ebo, 0u);
    EXPECT_EQ(mesh.indexCount, 36u);
    // One entry per face corner, 24 for the cube. A Vector3 takes 12 bytes and a Vector2 takes 8,
    // so a vertex takes 12 + 8 + 12 + 12 + 12 + 8 + 12 = 76 bytes. Colours come last and start
    // after the first 64 x 24.
    const std::size_t n = 24;
    EXPECT_EQ(mesh.positionBytes, n * 12);
    EXPECT_EQ(mesh.uv0Bytes, n * 8);
    EXPECT_EQ(mesh.normalBytes, n * 12);
    EXPECT_EQ(mesh.tangentBytes, n * 12);
    EXPECT_EQ(mesh.bitangentBytes, n * 12);
    EXPECT_EQ(mesh.uv1Bytes, n * 8);
    EXPECT_EQ(mesh.colourBytes, n * 12);
    EXPECT_EQ(mesh.vertexBytes, n * 76);
    EXPECT_EQ(mesh.colourOffset, n * 64);

    // The blocks back to back, in order.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(static_cast<std::size_t>(size), mesh.vertexBytes);
    std::vector<float> contents(mesh.vertexBytes / 4);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mesh.vertexBytes), contents.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<float> expected;
    // Views a list of vectors as plain floats, 2 or 3 per element. This relies on Vector2 and
    // Vector3 holding nothing but their tightly packed floats.
    auto append = [&expected](const auto& list) {
        const float* begin = reinterpret_cast<const float*>(list.data());
        expected.insert(expected.end(), begin, begin + list.size() * sizeof(list[0]) / 4);
    };
    // The order of these calls is the buffer's block order and has to match the offsets checked
    // further down.
    append(mesh.positions);
    append(mesh.uv0);
    append(mesh.normals);
    append(mesh.tangents);
    append(mesh.bitangents);
    append(mesh.uv1);
    append(mesh.colours);
    EXPECT_EQ(contents, expected);

    // The index buffer.
    glBindVertexArray(0);
    // The index buffer binding belongs to the bound vertex array, so no array may be bound here;
    // otherwise this bind and the unbind below would alter that array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    std::vector<std::uint32_t> indices(36);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 36 * 4, indices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EXPECT_EQ(indices, mesh.indices);

    // Attributes 0..6, and no index buffer kept by the vertex array.
    glBindVertexArray(mesh.vao);
    // Starts at a value the query cannot return as success, so an unanswered query fails the
    // check.
    GLint elementBinding = -1;
    // Zero means the vertex array remembers no index buffer, so whoever draws has to bind one
    // after binding the array.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBinding);
    EXPECT_EQ(elementBinding, 0);
    const GLint components[7] = {3, 2, 3, 3, 3, 2, 3};
    // Running sums of the block sizes: normals start after 12 + 8 = 20 bytes per vertex, which is
    // 480 for the cube.
    const std::size_t offsets[7] = {0, n * 12, n * 20, n * 32, n * 44, n * 56, n * 64};
    for (GLuint i = 0; i < 7; ++i) {
        GLint enabled = 0, count = 0, stride = 0, normalized = 1, type = 0, buffer = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &count);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_TRUE(enabled) << i;
        EXPECT_EQ(count, components[i]) << i;
        // The blocks are not interleaved, so the stride is just the size of one attribute: 12
        // bytes for three floats, 8 for two.
        EXPECT_EQ(stride, components[i] * 4) << i;
        EXPECT_FALSE(normalized) << i;
        EXPECT_EQ(type, GL_FLOAT) << i;
        EXPECT_EQ(static_cast<GLuint>(buffer), mesh.vbo) << i;
        // With a buffer bound to the attribute, the pointer is a byte offset into that buffer, not
        // an address.
        EXPECT_EQ(reinterpret_cast<std::size_t>(pointer), offsets[i]) << i;
    }
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Release deletes the GL objects and frees the lists.
    const GLuint vbo = mesh.vbo, vao = mesh.vao, ebo = mesh.ebo;
    mesh.Release();
    EXPECT_FALSE(glIsBuffer(vbo));
    EXPECT_FALSE(glIsBuffer(ebo));
    EXPECT_FALSE(glIsVertexArray(vao));
    // The values are unsigned, so one zero sum stands for four zero checks.
    EXPECT_EQ(mesh.vbo + mesh.vao + mesh.ebo + mesh.indexCount, 0u);
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.indices.empty());
}

// Draws the three-level fixture's meshes through the vertex array and the index buffer bound after
// it, with a shader reading the colour at location 6 and the position at location 0.
TEST(MeshUpload, DrawsThroughTheVertexArrayWithTheIndexBufferBoundAfterIt) {
    REQUIRE_GL();
    // The shader maps the triangle's 0..1 coordinates to -0.8..0.8, which in the 64-pixel viewport
    // is about 6.4 to 57.6 on both axes.
    const char* vertex = R"(#version 330 core
        layout(location = 0) in vec3 position;
        layout(location = 6) in vec3 colour;
        out vec3 vColour;
        void main() { vColour = colour; gl_Position = vec4(position * 1.6 - vec3(0.8, 0.8, 0.0), 1.0); })";
    const char* fragment = R"(#version 330 core
        in vec3 vColour;
        out vec4 result;
        void main() { result = vec4(vColour, 1.0); })";
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps a few compiler allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);

    // Copies that outlive the model, for the deletion checks after its block.
    GLuint names[3] = {};
    {
        Model model = Imported(kFixtures / "hierarchy.dae");
        // All three meshes are uploaded although only the first is drawn.
        for (Mesh& mesh : model.meshes) mesh.Upload();
        const Mesh& mesh = model.meshes[0];
        names[0] = mesh.vbo;
        names[1] = mesh.ebo;
        names[2] = mesh.vao;

        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Depth testing and culling are off so that neither leftover depth values nor the winding
        // can hide the triangle.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(program);
        glBindVertexArray(mesh.vao);
        // Must follow the vertex array bind. Bound earlier, the buffer would attach to the array
        // current at that time, and the mesh's own array would have no index buffer to draw from.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
        // The null pointer is offset 0 in the bound index buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glUseProgram(0);
        glFinish();

        unsigned char inside[4] = {}, outside[4] = {};
        // The centre of pixel 16 maps back to about 0.2 on both axes, and 0.2 + 0.2 is below 1.
        // Pixel 56 maps to about 0.98 on both, inside the bounding square but past the hypotenuse.
        glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);   // within the triangle
        glReadPixels(56, 56, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);  // beyond its hypotenuse
        // Red is the fill of the colour stream. A disabled attribute would read as black, so this
        // shows that location 6 is fed from the buffer.
        EXPECT_EQ(inside[0], 255);
        EXPECT_EQ(inside[1], 0);
        EXPECT_EQ(inside[2], 0);
        EXPECT_EQ(outside[0], 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The model's destructor released every mesh.
    EXPECT_FALSE(glIsBuffer(names[0]));
    EXPECT_FALSE(glIsBuffer(names[1]));
    EXPECT_FALSE(glIsVertexArray(names[2]));
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
}

TEST(MeshUpload, AMeshWithoutVerticesUploadsEmptyBuffers) {
    REQUIRE_GL();
    Mesh mesh;
    mesh.Upload();
    // A mesh with no vertices still gets a vertex array, so the name being non-zero does not mean
    // there is something to draw; indexCount tells that.
    EXPECT_NE(mesh.vao, 0u);
    EXPECT_EQ(mesh.indexCount, 0u);
    EXPECT_EQ(mesh.vertexBytes, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
