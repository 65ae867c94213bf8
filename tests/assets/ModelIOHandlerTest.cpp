/*
 * Exercises reading, writing back and finalizing models through ModelIOHandler, from a sidecar's
 * JSON to GL objects. Each test lays out a temporary game tree, loads from it by full and relative
 * path, and inspects the returned id and asset, the captured log or the exception. The GL test
 * carries on through Finalize, which uploads the meshes, and AssetWrapper, which takes the model
 * over and releases it at the end of its scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/AssetWrapper.h"
#include "assets/ModelIOHandler.h"
#include "core/Json.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

namespace fs = std::filesystem;


// A game tree holding "Models/<name>" copied from a fixture and, when given, its sidecar.
struct ModelTree {
    // Has to stay ahead of root, whose initializer uses it: members are built in declaration
    // order.
    TempDir dir;
    fs::path root = dir / "Game Assets";
    fs::path relative;

    ModelTree(const fs::path& source, const std::string& name, const std::string& sidecar = {})
        : relative(fs::path("Models") / name) {
        fs::create_directories(root / "Models");
        // A source that does not exist is skipped instead of throwing, so the load itself meets
        // the missing file.
        if (fs::exists(source)) fs::copy_file(source, root / relative);
        // The sidecar name is the whole file name plus the suffix, as in cube.obj.smeta. The path
        // starts at dir, so it repeats the directory name given to root and must change with it.
        if (!sidecar.empty()) dir.Write("Game Assets/Models/" + name + ".smeta", sidecar);
    }
    Corvath::AssetLoadResult<Model> Load() { return ModelIOHandler().LoadWithMeta(root / relative, relative); }
};

TEST(ModelIOHandler, BoolAnimatedIsReadAndHasNoEffect) {
    ModelTree tree(kFixtures / "hierarchy.fbx", "hierarchy.fbx", R"({"uuid": 12, "data": {"boolAnimated": true}})");
    Corvath::AssetLoadResult<Model> result = tree.Load();
    EXPECT_EQ(result.id, 12u);
    EXPECT_TRUE(result.asset.loaded);
    EXPECT_FALSE(result.asset.animated);
    EXPECT_EQ(result.asset.meshes.size(), 3u);
    EXPECT_TRUE(result.asset.boneTransforms.empty());
    result.asset.UpdateBoneTransforms(1.5f);
    EXPECT_TRUE(result.asset.boneTransforms.empty());

    // Writes over the sidecar that was loaded. The key stays, but its value now agrees with the
    // asset's flag, so true in the file becomes false, while the id 12 survives the round trip.
    ModelIOHandler().WriteMeta(tree.root / tree.relative, tree.relative, result.asset, result.id);
    const Json::Value written = ParseJsonFile((tree.root / "Models/hierarchy.fbx.smeta").string());
    EXPECT_TRUE(written["data"]["boolAnimated"].isBool());
    EXPECT_FALSE(written["data"]["boolAnimated"].asBool());
    EXPECT_EQ(written["uuid"].asUInt64(), 12u);
}

TEST(ModelIOHandler, ASidecarValueOfTheWrongKindIsRefusedNamingSidecarWayAndReason) {
    // The message gives the file, then the keys walked down to the bad value, then the reason. In
    // the second row "data" itself is of the wrong kind, so the chain ends one key earlier.
    const struct {
        const char* sidecar;
        const char* message;
    } rows[] = {
        {R"({"data": {"boolAnimated": "yes"}})", "Models/cube.obj.smeta: \"data\": \"boolAnimated\": a string is not a boolean"},
        {R"({"data": [true]})", "Models/cube.obj.smeta: \"data\": an array is not an object"},
    };
    for (const auto& row : rows) {
        ModelTree tree(kFixtures / "cube.obj", "cube.obj", row.sidecar);
        try {
            tree.Load();
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << row.sidecar << " loads";
        } catch (const Json::LogicError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(ModelIOHandler, AnUnreadableFileGivesTheEmptyModelAndAMessageNamingIt) {
    const struct {
        fs::path source;
        const char* name;
    } cases[] = {
        {kFixtures / "absent.obj", "absent.obj"},
        {kFixtures / "grey-alpha-5x3.png", "image.dae"},
        {"/usr/share/assimp/models/invalid/empty.obj", "empty.obj"},
    };
    for (const auto& c : cases) {
        ModelTree tree(c.source, c.name);
        // Has to exist before the load, so that what the load logs is captured.
        LogCapture capture;
        const Corvath::AssetLoadResult<Model> result = tree.Load();
        const std::string err = capture.Text();
        EXPECT_NE(err.find("Models/" + std::string(c.name)), std::string::npos) << err;
        EXPECT_FALSE(result.asset.loaded) << c.name;
        EXPECT_TRUE(result.asset.meshes.empty()) << c.name;
        EXPECT_EQ(result.asset.radius, 1.0f) << c.name;
        EXPECT_EQ(result.asset.centre, (Vector3{0, 0, 0})) << c.name;
    }
}

TEST(ModelIOHandler, LeftOutPrimitivesAreReportedWithTheFileName) {
    ModelTree tree(kFixtures / "mixed.obj", "mixed.obj");
    LogCapture capture;
    const Corvath::AssetLoadResult<Model> result = tree.Load();
    const std::string err = capture.Text();
    EXPECT_NE(err.find("Models/mixed.obj"), std::string::npos) << err;
    // Dropping primitives is reported but is not a failure: the message and a loaded model come
    // together.
    EXPECT_TRUE(result.asset.loaded);
}

TEST(ModelIOHandler, FinalizeUploadsEveryMeshAndTheWrapperReleasesThem) {
    REQUIRE_GL();
    ModelTree tree(kFixtures / "hierarchy.dae", "hierarchy.dae");
    Corvath::AssetLoadResult<Model> result = tree.Load();
    ModelIOHandler().Finalize(tree.root / tree.relative, tree.relative, result.asset);
    std::vector<GLuint> arrays;
    for (const Mesh& mesh : result.asset.meshes) {
        EXPECT_NE(mesh.vao, 0u);
        EXPECT_EQ(mesh.indexCount, 3u);
        // The names are copied because the meshes are moved away and later destroyed, and the
        // checks below still need them.
        arrays.push_back(mesh.vao);
    }
    // Without three entries the loops over the names could pass while checking nothing.
    ASSERT_EQ(arrays.size(), 3u);
    {
        Corvath::AssetWrapper<Model, ModelIOHandler> wrapper(tree.root, tree.relative, std::move(result.asset),
                                                             result.id);
        // The source must be left empty, so that only the wrapper's model owns the GL objects and
        // deletes them.
        EXPECT_TRUE(result.asset.meshes.empty());
        EXPECT_EQ(wrapper.GetAsset()->meshes.size(), 3u);
        for (GLuint vao : arrays) EXPECT_TRUE(glIsVertexArray(vao));
    }
    // The wrapper's scope has ended here; glIsVertexArray is false for a deleted name.
    for (GLuint vao : arrays) EXPECT_FALSE(glIsVertexArray(vao));
}

} // namespace
