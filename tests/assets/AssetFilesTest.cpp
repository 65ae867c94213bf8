/*
 * Checks how an asset file and its ".smeta" sidecar are moved and deleted together, and which
 * relative paths count as inside an asset root. Each test that touches the disk builds its own
 * Roots in a temporary folder, calls one of the functions and then looks at what is left on disk.
 * The failure cases matter as much as the successes: after a refused move or delete, the files
 * must still be where they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/AssetFiles.h"
#include "support/TempDir.h"

using namespace Corvath;
namespace fs = std::filesystem;

namespace {

// A root folder with a sibling folder outside it and a symbolic link from inside to outside.
struct Roots {
    // Must stay the first member: root and outside are initialised from it, in order of
    // declaration.
    TempDir dir;
    fs::path root = dir / "Game Assets";
    fs::path outside = dir / "Outside";
    Roots() {
        dir.Write("Game Assets/Textures/a.png", "a");
        dir.Write("Outside/secret.png", "s");
        // Comes after the writes because the link is placed in "Game Assets", which has to exist
        // by then.
        fs::create_directory_symlink(outside, root / "Escape");
    }
};

TEST(AssetFilesTest, SidecarPathAppendsToTheFullName) {
    // The suffix follows the full name instead of replacing the extension, so "brdf.png" and a
    // "brdf.jpg" beside it would have different sidecars.
    EXPECT_EQ(SidecarPath("Engine Assets/Textures/brdf.png"), fs::path("Engine Assets/Textures/brdf.png.smeta"));
}

// The path need not exist to count as inside ("Textures/new.png"). The root itself, written as ""
// or ".", does not count, and "Textures/../a.png" is refused although it would resolve to a place
// inside. "Escape/secret.png" is refused because the link leads out of the root.
TEST(AssetFilesTest, InsideRootTable) {
    Roots r;
    const struct {
        const char* rel;
        bool inside;
    } cases[] = {
        {"Textures/a.png", true},      {"Textures/new.png", true},   {"New/Folder/b.png", true},
        {"a.png", true},               {"", false},                  {".", false},
        {"..", false},                 {"../Outside/secret.png", false},
        {"Textures/../a.png", false},  {"/etc/passwd", false},       {"Escape/secret.png", false},
        {"Escape", true},  // the link itself lies in the root; removing it removes the link only
    };
    for (const auto& c : cases) EXPECT_EQ(IsInsideRoot(r.root, c.rel), c.inside) << c.rel;
    // A trailing slash on the root must not change the answer.
    EXPECT_TRUE(IsInsideRoot(r.root.string() + "/", "Textures/a.png"));
}

TEST(AssetFilesTest, MoveWithoutSidecarRenamesTheFileOnly) {
    Roots r;
    MoveAssetFiles(r.root / "Textures/a.png", r.root / "Textures/b.png");
    EXPECT_FALSE(fs::exists(r.root / "Textures/a.png"));
    EXPECT_TRUE(fs::exists(r.root / "Textures/b.png"));
    EXPECT_FALSE(fs::exists(r.root / "Textures/b.png.smeta"));
}

TEST(AssetFilesTest, MoveTakesTheSidecarAlong) {
    Roots r;
    r.dir.Write("Game Assets/Textures/a.png.smeta", R"({"uuid": 5})");
    // The test makes the target folder itself, so it says nothing about moving into a folder that
    // does not exist.
    fs::create_directory(r.root / "Other");
    MoveAssetFiles(r.root / "Textures/a.png", r.root / "Other/y.png");
    EXPECT_TRUE(fs::exists(r.root / "Other/y.png"));
    EXPECT_TRUE(fs::exists(r.root / "Other/y.png.smeta"));
    EXPECT_FALSE(fs::exists(r.root / "Textures/a.png.smeta"));
}

// Two kinds of occupied target give the same file_exists error: "b.png" is taken by a file,
// "c.png" merely by a sidecar left without its file. Moving onto the second would otherwise
// replace the stored id 6 with 5.
TEST(AssetFilesTest, MoveNeverOverwrites) {
    Roots r;
    r.dir.Write("Game Assets/Textures/a.png.smeta", R"({"uuid": 5})");
    r.dir.Write("Game Assets/Textures/b.png", "b");
    r.dir.Write("Game Assets/Textures/c.png.smeta", R"({"uuid": 6})");  // an orphan sidecar
    for (const char* target : {"Textures/b.png", "Textures/c.png"}) {
        try {
            MoveAssetFiles(r.root / "Textures/a.png", r.root / target);
            // Reached when nothing was thrown. It records the failure without leaving the test, so
            // the other target is still tried.
            ADD_FAILURE() << target;
        } catch (const fs::filesystem_error& e) {
            EXPECT_EQ(e.code(), std::errc::file_exists) << target;
        }
    }
    EXPECT_TRUE(fs::exists(r.root / "Textures/a.png"));
    EXPECT_TRUE(fs::exists(r.root / "Textures/a.png.smeta"));
    // The content is compared because an overwritten "b.png" would still exist, but would hold
    // "a".
    std::ifstream b(r.root / "Textures/b.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()), "b");
    EXPECT_FALSE(fs::exists(r.root / "Textures/c.png"));
}

TEST(AssetFilesTest, MoveWhoseSidecarCannotFollowKeepsFileAndId) {
    Roots r;
    r.dir.Write("Game Assets/Textures/a.png.smeta", R"({"uuid": 5})");
    // The longest name a folder entry may have: the file fits, its sidecar's name does not.
    const std::string longName(255 - 4, 'x');
    // The name is 251 characters plus ".png", exactly 255; with ".smeta" it would be 261. So the
    // file alone could be moved, and the error has to come from the sidecar.
    EXPECT_THROW(MoveAssetFiles(r.root / "Textures/a.png", r.root / ("Textures/" + longName + ".png")),
                 fs::filesystem_error);
    // File and sidecar must both be under the old name afterwards, whichever of them was moved
    // first, or the asset would lose its id.
    EXPECT_TRUE(fs::exists(r.root / "Textures/a.png"));
    EXPECT_TRUE(fs::exists(r.root / "Textures/a.png.smeta"));
}

TEST(AssetFilesTest, MoveOfAMissingFileFailsWithRename) {
    Roots r;
    try {
        MoveAssetFiles(r.root / "missing.png", r.root / "b.png");
        ADD_FAILURE();
    } catch (const fs::filesystem_error& e) {
        // The message has to name the failed operation, since that is what tells a move error from
        // a delete error.
        EXPECT_NE(std::string(e.what()).find("rename"), std::string::npos) << e.what();
    }
}

TEST(AssetFilesTest, DeleteRemovesFileAndSidecar) {
    Roots r;
    r.dir.Write("Game Assets/Textures/a.png.smeta", "{}");
    DeleteAssetFiles(r.root, "Textures/a.png");
    EXPECT_FALSE(fs::exists(r.root / "Textures/a.png"));
    EXPECT_FALSE(fs::exists(r.root / "Textures/a.png.smeta"));
    // Already gone, or with no sidecar: no error.
    r.dir.Write("Game Assets/Textures/b.png", "b");
    EXPECT_NO_THROW(DeleteAssetFiles(r.root, "Textures/b.png"));
    EXPECT_NO_THROW(DeleteAssetFiles(r.root, "Textures/b.png"));
    EXPECT_FALSE(fs::exists(r.root / "Textures/b.png"));
}

TEST(AssetFilesTest, DeleteOutsideTheRootIsRefused) {
    Roots r;
    // Four ways out of the root: climbing with "..", passing through a link, an absolute path, and
    // the empty path, which names the root itself.
    for (const std::string& rel : {std::string("../Outside/secret.png"), std::string("Escape/secret.png"),
                                   (r.outside / "secret.png").string(), std::string("")})
        EXPECT_THROW(DeleteAssetFiles(r.root, rel), fs::filesystem_error) << rel;
    EXPECT_TRUE(fs::exists(r.outside / "secret.png"));
    EXPECT_TRUE(fs::exists(r.root));
}

TEST(AssetFilesTest, DeleteOfANonEmptyFolderFailsWithRemove) {
    Roots r;
    try {
        // "Textures" still holds "a.png". The delete must fail instead of removing the folder with
        // its contents.
        DeleteAssetFiles(r.root, "Textures");
        ADD_FAILURE();
    } catch (const fs::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("remove"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::exists(r.root / "Textures/a.png"));
}

} // namespace
