/*
 * Checks the tree that lists an asset root's folders and assets, with a depth and a delete action
 * on each entry. Adding an asset also adds the folders above it, and the entries are then read
 * back in order or looked up by relative path. The tree does not keep assets alive, so an entry
 * can outlast its asset. The last test works on a real temporary folder to see which deletions
 * reach the disk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestAssets.h"
#include "assets/AssetFolderTree.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace Corvath;
namespace fs = std::filesystem;

namespace {

// One row of the expected listing. The asset flag says whether the entry's wrapper must still be
// alive; for folders it is false.
struct Expected {
    const char* path;
    std::uint64_t depth;
    bool asset;
};

// Compares by position, so the order of the entries is checked as well as their content.
void ExpectEntries(const AssetFolderTree& tree, const std::vector<Expected>& expected) {
    // Leaves the helper when the sizes differ, which keeps the iterator below from running past
    // the end of the entries.
    ASSERT_EQ(tree.entries.size(), expected.size());
    auto it = tree.entries.begin();
    for (const Expected& e : expected) {
        EXPECT_EQ(it->path, fs::path(e.path));
        EXPECT_EQ(it->depth, e.depth) << e.path;
        // A folder, whose wrapper was never set, and an asset that is gone both read as expired,
        // so this check cannot tell them apart.
        EXPECT_EQ(!it->wrapper.expired(), e.asset) << e.path;
        EXPECT_TRUE(static_cast<bool>(it->onDelete)) << e.path;
        ++it;
    }
}

TEST(AssetFolderTreeTest, AssetRegistersEveryFolderAboveIt) {
    AssetFolderTree tree;
    tree.root = "/no-root";
    const auto wrapper = MakeAssetWrapper<NoteAsset, NoteIOHandler>("/no-root", "Textures/Sub/a.png", NoteAsset{});
    fs::path deleted;
    // The action just records the path it is given, so the test can see that the entry kept this
    // very callback and passes the path through.
    tree.AddAsset(wrapper, [&](const fs::path& rel) { deleted = rel; });
    ExpectEntries(tree, {{"", 0, false}, {"Textures", 1, false}, {"Textures/Sub", 2, false},
                         {"Textures/Sub/a.png", 3, true}});
    tree.Find("Textures/Sub/a.png")->onDelete("Textures/Sub/a.png");
    EXPECT_EQ(deleted, fs::path("Textures/Sub/a.png"));
    EXPECT_EQ(tree.Find("Textures/Sub/a.png")->wrapper.lock(), wrapper);
}

TEST(AssetFolderTreeTest, AssetInTheRoot) {
    AssetFolderTree tree;
    const auto wrapper = MakeAssetWrapper<NoteAsset, NoteIOHandler>("/no-root", "a.png", NoteAsset{});
    tree.AddAsset(wrapper, [](const fs::path&) {});
    ExpectEntries(tree, {{"", 0, false}, {"a.png", 1, true}});
}

// AddFolder returns the depth for something placed inside the folder, one more than the folder's
// own: "Textures/Sub" has depth 2 and gives 3, the root has depth 0 and gives 1.
TEST(AssetFolderTreeTest, FoldersKeepTheirFirstEntry) {
    AssetFolderTree tree;
    EXPECT_EQ(tree.AddFolder("Textures/Sub"), 3u);
    const AssetTreeEntry* first = tree.Find("Textures/Sub");
    EXPECT_EQ(tree.AddFolder("Textures/Sub"), 3u);
    // Comparing addresses shows that the second call neither replaced nor moved the entry.
    EXPECT_EQ(tree.Find("Textures/Sub"), first);
    EXPECT_EQ(tree.AddFolder(""), 1u);
    EXPECT_EQ(tree.AddFolder("Models"), 2u);
    // "Models" was added last but is listed before "Textures": the order comes from the paths, not
    // from the order of the calls.
    ExpectEntries(tree, {{"", 0, false}, {"Models", 1, false}, {"Textures", 1, false}, {"Textures/Sub", 2, false}});
}

TEST(AssetFolderTreeTest, EntriesExpireWithTheStore) {
    AssetFolderTree tree;
    auto wrapper = MakeAssetWrapper<NoteAsset, NoteIOHandler>("/no-root", "a.png", NoteAsset{});
    tree.AddAsset(wrapper, [](const fs::path&) {});
    // Drops the last owner of the asset. The entry itself stays findable and merely reports that
    // its wrapper has expired.
    wrapper.reset();
    EXPECT_TRUE(tree.Find("a.png")->wrapper.expired());
}

TEST(AssetFolderTreeTest, FolderDeleteRemovesOnlyEmptyFoldersInsideTheRoot) {
    TempDir dir;
    AssetFolderTree tree;
    tree.root = dir / "Game Assets";
    dir.Write("Game Assets/Full/a.png", "a");
    fs::create_directories(tree.root / "Empty");
    fs::create_directories(dir / "Outside/Empty");
    fs::create_directory_symlink(dir / "Outside", tree.root / "Escape");
    tree.AddFolder("Full");
    tree.AddFolder("Empty");
    tree.Find("Full")->onDelete("Full");    // not empty: stays, no error
    tree.Find("Empty")->onDelete("Empty");  // removed
    EXPECT_TRUE(fs::exists(tree.root / "Full/a.png"));
    EXPECT_FALSE(fs::exists(tree.root / "Empty"));
    // Starts after the two folder actions above, so the captured text comes from the three refused
    // calls that follow.
    LogCapture capture;
    tree.RemoveFromDisk("../Outside/Empty");
    tree.RemoveFromDisk("Escape/Empty");
    tree.RemoveFromDisk("");
    const std::string messages = capture.Text();
    // This folder is empty, so a plain remove would have succeeded; the check against the root is
    // what keeps it, both through ".." and through the link.
    EXPECT_TRUE(fs::exists(dir / "Outside/Empty"));
    EXPECT_TRUE(fs::exists(tree.root));
    EXPECT_NE(messages.find("not inside the asset root"), std::string::npos) << messages;
}

} // namespace
