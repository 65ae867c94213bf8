/*
 * Takes textures through the handler's whole path: image and sidecar on disk, LoadWithMeta, then
 * WriteMeta or Finalize. TextureTree builds the files, and the relative path passed beside the
 * full one is what messages are checked for. Some tests check defaults, sidecar values and the
 * fallback for a bad grid; others check the report of a failed load, or the exit code and log file
 * of a child process. The last test needs a GL context, because a load leaves pixels in imageData
 * and Finalize turns them into a GL texture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "assets/AssetLoadError.h"
#include "assets/AssetWrapper.h"
#include "assets/TextureIOHandler.h"
#include "core/Json.h"
#include "core/Log.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;

// With cells of 64 x 64 this size gives 256 / 64 = 4 columns and 128 / 64 = 2 rows, the 8 cells
// expected in the sheet tests.
const fs::path kSheet = "/usr/share/libjxl-testdata/dots/ellipses.png";  // 256 x 128, RGB
const fs::path kGreyAlpha = fs::path(ENGINE_TEST_DATA_DIR) / "assets/grey-alpha-5x3.png";

// A game tree holding "Textures/sheet.png" and, when given, its sidecar.
struct TextureTree {
    // Must stay declared before root, which is initialised from it.
    TempDir dir;
    fs::path root = dir / "Game Assets";
    fs::path relative = "Textures/sheet.png";

    // An empty text means that no sidecar is written, so this tree cannot hold an empty sidecar
    // file.
    explicit TextureTree(const std::string& sidecar = {}, const fs::path& image = kSheet) {
        fs::create_directories(root / "Textures");
        fs::copy_file(image, root / relative);
        if (!sidecar.empty()) dir.Write("Game Assets/Textures/sheet.png.smeta", sidecar);
    }
    // Each call makes its own handler, so a second Load depends on the files and not on anything
    // the first handler object kept.
    Corvath::AssetLoadResult<Texture> Load() { return TextureIOHandler().LoadWithMeta(root / relative, relative); }
};

TEST(TextureIOHandler, WithoutASidecarTheWholeImageOfType1) {
    TextureTree tree;
    const Corvath::AssetLoadResult<Texture> result = tree.Load();
    const Texture& t = result.asset;
    EXPECT_EQ(result.id, 0u);
    EXPECT_EQ(t.width, 256);
    EXPECT_EQ(t.height, 128);
    EXPECT_EQ(t.channels, 3);
    EXPECT_EQ(t.type, 1);
    EXPECT_FALSE(t.isSpritesheet);
    EXPECT_EQ(t.uSize, 1.0f);
    EXPECT_EQ(t.vSize, 1.0f);
    EXPECT_EQ(t.uStep, 0.0f);
    EXPECT_EQ(t.spriteCount, 0u);
    EXPECT_TRUE(t.anchors.anchors.empty());
    EXPECT_NE(t.imageData, nullptr);
    // Loading only decodes. No GL name may exist yet, and this test runs without asking for a GL
    // context.
    EXPECT_EQ(t.textureId, 0u);
}

TEST(TextureIOHandler, ASidecarWithoutDataGivesTheDefaultsAndItsId) {
    TextureTree tree(R"({"uuid": 4242})");
    const Corvath::AssetLoadResult<Texture> result = tree.Load();
    EXPECT_EQ(result.id, 4242u);
    EXPECT_EQ(result.asset.type, 1);
    EXPECT_EQ(result.asset.uSize, 1.0f);
}

TEST(TextureIOHandler, TheSidecarDataGivesTypeSheetAndAnchors) {
    TextureTree tree(R"({"uuid": 99, "data": {"type": 3, "isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64,
        "spriteCount": 6, "anchors": {"anchorCount": 1, "anchors": [{"x": 0.1, "y": 0.2, "angle": 30}]}}})");
    const Corvath::AssetLoadResult<Texture> result = tree.Load();
    const Texture& t = result.asset;
    EXPECT_EQ(result.id, 99u);
    EXPECT_EQ(t.type, 3);
    EXPECT_TRUE(t.isSpritesheet);
    EXPECT_EQ(t.columns, 4u);
    // 4 columns times 2 rows. The sidecar's count of 6 is below that and is kept.
    EXPECT_EQ(t.capacity, 8u);
    EXPECT_EQ(t.spriteCount, 6u);
    EXPECT_EQ(t.uStep, 0.25f);
    EXPECT_EQ(t.vSize, 0.5f);
    // The single entry grows to one per frame: entry 0 keeps its angle of 30, and entries 1 to 5
    // are new ones with x 0.5.
    ASSERT_EQ(t.anchors.anchors.size(), 6u);
    EXPECT_EQ(t.anchors.anchors[0].angle, 30.0f);
    EXPECT_EQ(t.anchors.anchors[5].x, 0.5f);
}

TEST(TextureIOHandler, ABadGridIsReportedWithTheFileName) {
    // An offset of 1000 lies far beyond the image's width of 256. The load still succeeds, with
    // the whole image as the only picture and the reason in the log.
    TextureTree tree(R"({"data": {"isSpritesheet": true, "sheetOffsetX": 1000, "spriteWidth": 8, "spriteHeight": 8}})");
    LogCapture capture;
    const Corvath::AssetLoadResult<Texture> result = tree.Load();
    const std::string err = capture.Text();
    EXPECT_NE(err.find("Textures/sheet.png"), std::string::npos) << err;
    EXPECT_EQ(result.asset.uSize, 1.0f);
    EXPECT_EQ(result.asset.spriteCount, 0u);
}

TEST(TextureIOHandler, SaveWritesTheEffectiveValuesWhichReadBackTheSame) {
    TextureTree tree(R"({"uuid": 7, "data": {"type": 2, "isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64,
        "spriteCount": 0, "anchors": {"anchorCount": 2, "anchors": [{"x": 1}, {"x": 2}]}}})");
    Corvath::AssetLoadResult<Texture> first = tree.Load();
    // The id travels in the load result and not in the texture, so it has to be handed over
    // separately to reach the new sidecar.
    TextureIOHandler().WriteMeta(tree.root / tree.relative, tree.relative, first.asset, first.id);

    const Json::Value written = ParseJsonFile((tree.root / "Textures/sheet.png.smeta").string());
    EXPECT_EQ(written["uuid"].asUInt64(), 7u);
    EXPECT_EQ(written["data"]["type"].asInt(), 2);
    EXPECT_EQ(written["data"]["spriteCount"].asUInt(), 8u);
    // Two anchors with one entry each grow to 8 frames each: 2 * 8 = 16.
    EXPECT_EQ(written["data"]["anchors"]["anchors"].size(), 16u);

    // This load reads lists that already have their full length, 16 / 2 = 8 entries per anchor, so
    // nothing may grow a second time.
    const Corvath::AssetLoadResult<Texture> second = tree.Load();
    EXPECT_EQ(second.id, 7u);
    EXPECT_EQ(second.asset.type, 2);
    EXPECT_EQ(second.asset.spriteCount, 8u);
    EXPECT_EQ(second.asset.anchors.anchors.size(), 16u);
    EXPECT_EQ(second.asset.anchors.spriteCount, 8u);
    EXPECT_EQ(second.asset.anchors.anchors[8].x, 2.0f);  // block 1 starts after the 8 entries of block 0
}

// A sidecar value of the wrong kind, at any depth, ends the load; the asset load report names the
// asset, the sidecar, the way to the value and the reason.
TEST(TextureIOHandler, ASidecarValueOfTheWrongKindEndsTheLoadNamingSidecarWayAndReason) {
    const std::string data = "Failed to load asset \"Textures/sheet.png\": Textures/sheet.png.smeta: \"data\"";
    struct Row {
        std::string sidecar;
        std::string line;  // "": the texture loads
    };
    // The last two rows must load: the numbers 1 and 0 are taken as booleans, and null counts as
    // an absent value.
    const Row rows[] = {
        {R"({"data": {"clampEdges": "yes"}})", data + ": \"clampEdges\": a string is not a boolean"},
        {R"({"data": {"clampEdges": {}}})", data + ": \"clampEdges\": an object is not a boolean"},
        {R"({"data": {"isSpritesheet": [true]}})", data + ": \"isSpritesheet\": an array is not a boolean"},
        {R"({"data": [1]})", data + ": an array is not an object"},
        {R"({"data": "sheet"})", data + ": a string is not an object"},
        {R"({"data": {"anchors": 5}})", data + ": \"anchors\": a number is not an object"},
        {R"({"data": {"anchors": {"anchors": {"x": 1}}}})", data + ": \"anchors\": \"anchors\": an object is not an array"},
        {R"({"data": {"anchors": {"anchorCount": 1, "anchors": [{"x": 1}, [2]]}}})",
         data + ": \"anchors\": \"anchors\" entry 1: an array is not an object"},
        {R"({"data": {"anchors": {"anchors": [{"angle": 1e400}]}}})",
         data + ": \"anchors\": \"anchors\" entry 0: \"angle\": a number beyond the range of a double is out of the range of a float"},
        {R"({"data": {"type": "big"}})", data + ": \"type\": a string is not a number"},
        {R"({"data": {"isSpritesheet": true, "spriteWidth": 1e400}})",
         data + ": \"spriteWidth\": a number beyond the range of a double is out of the range of an unsigned 32-bit integer"},
        {R"({"data": {"isSpritesheet": 1, "clampEdges": 0, "anchors": null}})", ""},
        {R"({"data": null})", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sidecar);
        TextureTree tree(row.sidecar);
        const TempDir cwd(true);  // the report's log file
        LogCapture log;
        try {
            tree.Load();
        } catch (...) {
            // The report has to run inside the catch block, since std::current_exception is null
            // outside it. It may throw AssertionFailure itself, which is swallowed here so that
            // the log can still be compared.
            try {
                ReportAssetLoadFailure(tree.relative, std::current_exception());
            } catch (const AssertionFailure&) {
            }
        }
        EXPECT_EQ(log.Texts(), LogCapture::OneOrNone(row.line));
        for (const LogCapture::Line& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Fatal);
    }
}

// Fatal load failures end the program cleanly: one log line naming the file, exit code 1.
TEST(TextureIOHandlerDeathTest, LoadFailuresAreFatalAndNameTheFile) {
    struct Case {
        const char* name;
        std::string sidecar;
        bool corrupt;
        // A regular expression for the text behind the time stamp, hence the escaped dots.
        const char* logged;
    };
    const Case cases[] = {
        {"type 0", R"({"data": {"type": 0}})", false,
         R"(Tried to load texture with undefined type\. Textures/sheet\.png)"},
        // The decode is tested first, so its message wins over the type's.
        {"undecodable with type 0", R"({"data": {"type": 0}})", true, R"(Failed to load texture! Textures/sheet\.png: .+)"},
        {"undecodable", "", true, R"(Failed to load texture! Textures/sheet\.png: .+)"},
    };
    for (const Case& c : cases) {
        TextureTree tree(c.sidecar);
        // Only the image is overwritten. The sidecar stays, so one case can have both faults at
        // once.
        if (c.corrupt) tree.dir.Write("Game Assets/Textures/sheet.png", "not an image");
        // The change of directory happens in the child, so "Logs" appears in the tree's folder
        // while this process stays where it was.
        EXPECT_EXIT(
            {
                fs::current_path(tree.dir.Path());
                std::exit(RunGuarded([&]() -> int {
                    tree.Load();
                    // Reached only if the load raises nothing, which is what this test must catch.
                    return 0;
                }));
            },
            testing::ExitedWithCode(1), "Textures/sheet.png")
            << c.name;
        ASSERT_TRUE(fs::exists(tree.dir / "Logs")) << c.name;
        const std::vector<fs::path> logs(fs::directory_iterator(tree.dir / "Logs"), fs::directory_iterator{});
        ASSERT_EQ(logs.size(), 1u) << c.name;
        const std::string text = ReadFileText(logs[0]);
        // regex_match needs the entire text to match and a dot does not match a line break, so a
        // second log line would fail here.
        EXPECT_TRUE(std::regex_match(text, std::regex(std::string(R"(\[\d+\]\[\d\d:\d\d:\d\d\] )") + c.logged + "\n")))
            << c.name << ": " << text;
    }
}

TEST(TextureIOHandler, FinalizeUploadsAndTheWrapperReleasesTheGlTexture) {
    REQUIRE_GL();
    TextureTree tree(R"({"uuid": 31337})", kGreyAlpha);
    Corvath::AssetLoadResult<Texture> result = tree.Load();
    TextureIOHandler().Finalize(tree.root / tree.relative, tree.relative, result.asset);
    EXPECT_EQ(result.asset.imageData, nullptr);
    ASSERT_NE(result.asset.textureId, 0u);
    // Kept apart because moving the asset sets its own textureId to 0.
    const GLuint name = result.asset.textureId;
    // Made before any wrapper with this id exists; constructing the wrapper below is what binds
    // it.
    Corvath::AssetPointer<Texture> handle(31337);
    {
        // Only the asset member is moved from, so result.id can still be read in the same call.
        Corvath::AssetWrapper<Texture, TextureIOHandler> wrapper(tree.root, tree.relative, std::move(result.asset),
                                                                 result.id);
        EXPECT_EQ(result.asset.textureId, 0u);
        EXPECT_EQ(wrapper.GetAsset()->textureId, name);
        ASSERT_TRUE(handle.IsBound());
        EXPECT_EQ(handle.GetAsset()->textureId, name);
        EXPECT_TRUE(glIsTexture(name));
    }
    // The handle does not keep the asset alive: the end of the wrapper unbinds it and deletes the
    // GL texture.
    EXPECT_FALSE(handle.IsBound());
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
