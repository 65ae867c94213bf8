/*
 * Tests the wrapper that ties an asset to its root, relative path, id and recorded file times.
 * Most tests load a small text asset through NoteIOHandler and wrap it, which registers the id and
 * binds waiting handles; destroying the wrapper undoes both. Saving and moving are checked by
 * loading again from disk. The two clash tests run in child processes, because a duplicate id is a
 * fatal error that ends the program when it is not caught.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <vector>

#include "TestAssets.h"
#include "core/Log.h"
#include "support/TempDir.h"
#include "support/FileText.h"

using namespace Corvath;
namespace fs = std::filesystem;

namespace {

// Loads the file with its sidecar and wraps the result. A nonzero id argument overrides the one
// from the sidecar; with neither, the wrapper still ends up with a nonzero id.
std::shared_ptr<NoteWrapper> Wrap(const fs::path& root, const fs::path& rel, AssetUUID id = 0) {
    const AssetLoadResult<NoteAsset> loaded = NoteIOHandler().LoadWithMeta(root / rel, rel);
    return std::make_shared<NoteWrapper>(root, rel, loaded.asset, id != 0 ? id : loaded.id);
}

TEST(AssetWrapperTest, NameUsesForwardSlashes) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"Textures/brdf.png", "Textures/brdf.png"},
                 {"Textures\\sub\\a.png", "Textures/sub/a.png"},
                 {"a.png", "a.png"}};
    for (const auto& c : cases) {
        // Only the name is normalized: "Textures\\sub\\a.png" is named "Textures/sub/a.png", while
        // GetPath returns the path as it was given.
        const auto wrapper = MakeAssetWrapper<NoteAsset, NoteIOHandler>("/no-root", c.path, NoteAsset{});
        EXPECT_EQ(wrapper->GetName(), c.name);
        EXPECT_EQ(wrapper->GetPath(), fs::path(c.path));
    }
}

TEST(AssetWrapperTest, StoredIdIsKeptAndFreshIdsDiffer) {
    TempDir root;
    root.Write("a.txt", "a");
    root.Write("a.txt.smeta", R"({"uuid": 5000000001})");
    root.Write("b.txt", "b");
    const auto stored = Wrap(root.Path(), "a.txt");
    EXPECT_EQ(stored->GetUUID(), 5000000001u);
    EXPECT_EQ(UUIDManager::GetWrapper(5000000001u), stored.get());
    // Both wrappers come from the same file and are alive together. Their ids must differ, or the
    // second would clash, so a fresh id cannot be derived from the path.
    const auto fresh1 = Wrap(root.Path(), "b.txt");
    const auto fresh2 = Wrap(root.Path(), "b.txt");
    EXPECT_NE(fresh1->GetUUID(), 0u);
    EXPECT_NE(fresh1->GetUUID(), fresh2->GetUUID());
    EXPECT_EQ(fresh1->GetAssetConstRef().text, "b");
}

TEST(AssetWrapperTest, HandlesWaitForAnAssetLoadedLater) {
    // A prefab parsed before the material it uses: its handles wait, then bind.
    constexpr AssetUUID material = 0x3000'0000'0000'0001;
    // The three elements are copies of a temporary that is gone after this line, so each copy
    // needs its own registration to be bound later.
    std::vector<NoteHandle> prefabHandles(3, NoteHandle(material));
    NoteHandle copyInBetween = prefabHandles[1];
    const auto wrapper = std::make_shared<NoteWrapper>("/no-root", "m.matj", NoteAsset{"mat", {}}, material);
    for (const NoteHandle& h : prefabHandles) EXPECT_EQ(h.GetAsset()->text, "mat");
    EXPECT_TRUE(copyInBetween.IsBound());
}

TEST(AssetWrapperTest, ClearingTheStoresEmptiesEveryHandle) {
    std::vector<std::shared_ptr<NoteWrapper>> store;
    std::vector<NoteHandle> handles;
    for (int i = 0; i < 10; ++i) {
        store.push_back(MakeAssetWrapper<NoteAsset, NoteIOHandler>("/no-root", "n" + std::to_string(i), NoteAsset{}));
        // Two handles per wrapper check that emptying reaches all handles of an id, not just the
        // first. The vector also copies bound handles as it grows.
        handles.push_back(store.back()->GetPointer());
        handles.push_back(store.back()->GetPointer());
    }
    for (const NoteHandle& h : handles) EXPECT_TRUE(h.IsBound());
    // The store holds the only shared pointers, so clearing it destroys the wrappers. The handles
    // do not keep them alive.
    store.clear();
    for (const NoteHandle& h : handles) {
        EXPECT_EQ(h.GetUUID(), 0u);
        EXPECT_FALSE(h.IsBound());
    }
}

TEST(AssetWrapperTest, ChangeRecordFollowsTheFile) {
    TempDir root;
    const auto file = root.Write("a.txt", "a");
    const auto wrapper = Wrap(root.Path(), "a.txt");
    const DefaultCTime now(file.string());
    EXPECT_NE(now.mtime, 0);
    // The wrapper took its record when it was created, so it has to equal one read from the
    // untouched file now.
    EXPECT_EQ(wrapper->GetFileTimes(), now);
    EXPECT_FALSE(wrapper->CheckFileChanged());
    // A step of five seconds gives a different time even where times are kept in whole seconds.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_TRUE(wrapper->CheckFileChanged());
    // CheckFileChanged also stores the new times, so one change is reported once. A caller that
    // ignores a true result does not get it again.
    EXPECT_FALSE(wrapper->CheckFileChanged());
    // A file that cannot be read records zeros.
    fs::remove(file);
    // Removal counts as a change because the record goes from real times to zeros.
    EXPECT_TRUE(wrapper->CheckFileChanged());
    EXPECT_EQ(wrapper->GetFileTimes(), DefaultCTime());
}

TEST(AssetWrapperTest, SaveWritesTheSidecarAndSetPathMovesIt) {
    TempDir root;
    root.Write("Notes/a.txt", "a");
    const auto wrapper = Wrap(root.Path(), "Notes/a.txt");
    wrapper->GetAssetRef().meta["k"] = 1;
    wrapper->Save();
    const AssetUUID id = wrapper->GetUUID();
    // The file had no sidecar before Save, so reading the same id back shows that Save wrote it.
    // Without that, the next load would give the file a new id and references to the old one would
    // not bind.
    EXPECT_EQ(NoteIOHandler().LoadWithMeta(root / "Notes/a.txt", "Notes/a.txt").id, id);

    // With true, the file and its sidecar move together, which is why the id can still be read at
    // the new place.
    wrapper->SetPath("Notes/b.txt", true);
    EXPECT_EQ(wrapper->GetName(), "Notes/b.txt");
    EXPECT_EQ(wrapper->GetUUID(), id);
    EXPECT_FALSE(fs::exists(root / "Notes/a.txt"));
    EXPECT_FALSE(fs::exists(root / "Notes/a.txt.smeta"));
    const AssetLoadResult<NoteAsset> moved = NoteIOHandler().LoadWithMeta(root / "Notes/b.txt", "Notes/b.txt");
    EXPECT_EQ(moved.id, id);
    EXPECT_EQ(moved.asset.text, "a");
    // A new path without a move on disk only renames the wrapper.
    wrapper->SetPath("Other/c.txt", false);
    EXPECT_EQ(wrapper->GetName(), "Other/c.txt");
    EXPECT_TRUE(fs::exists(root / "Notes/b.txt"));
}

TEST(AssetWrapperTest, RefusedMoveLeavesTheWrapperAsItWas) {
    TempDir root;
    root.Write("a.txt", "a");
    root.Write("b.txt", "b");
    const auto wrapper = Wrap(root.Path(), "a.txt");
    // One target already exists and the others leave the root: by a parent step, by an absolute
    // path, and by "sub/../../x.txt", which reduces to "../x.txt". SetPath must refuse before it
    // changes the name or the disk, since the same wrapper is used for the next target.
    for (const char* target : {"b.txt", "../escaped.txt", "/tmp/escaped.txt", "sub/../../x.txt"}) {
        EXPECT_THROW(wrapper->SetPath(target, true), fs::filesystem_error) << target;
        EXPECT_EQ(wrapper->GetName(), "a.txt");
        EXPECT_TRUE(fs::exists(root / "a.txt"));
    }
    EXPECT_FALSE(fs::exists(root.Path().parent_path() / "escaped.txt"));
}

TEST(AssetWrapperDeathTest, ClashIsACleanFatalExitLoggedAfterTheWarningThatNamesBothFiles) {
    TempDir dir;
    dir.Write("Game Assets/a.txt", "a");
    dir.Write("Game Assets/a.txt.smeta", R"({"uuid": 777})");
    dir.Write("Game Assets/b.txt", "b");
    dir.Write("Game Assets/b.txt.smeta", R"({"uuid": 777})");
    // The child changes into the temporary directory, so the relative root resolves there and its
    // log is written where the parent can read it afterwards. RunGuarded turns the failed
    // assertion into return value 1; without a clash the lambda returns 0 and the test fails.
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::vector<std::shared_ptr<NoteWrapper>> store;
            std::exit(RunGuarded([&]() -> int {
                // The store keeps the first wrapper alive. Were it dropped, its id would be free
                // again and the second file would load without a clash.
                store.push_back(Wrap("Game Assets", "a.txt"));
                store.push_back(Wrap("Game Assets", "b.txt"));
                return 0;
            }));
        },
        testing::ExitedWithCode(1), "b.txt: stored id 777 is already held by \"a.txt\"");
    // These are assertions rather than expectations because iterating a missing directory throws
    // and logs[0] needs an entry.
    ASSERT_TRUE(fs::exists(dir / "Logs"));
    std::vector<fs::path> logs(fs::directory_iterator(dir / "Logs"), fs::directory_iterator());
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = ReadFileText(logs[0]);
    // Matches a bracketed number and a time such as [12][08:30:59]. regex_match has to cover the
    // whole text, so the log holds exactly these two lines, with the warning first.
    const std::string stamp = R"(\[\d+\]\[\d\d:\d\d:\d\d\] )";
    EXPECT_TRUE(std::regex_match(text, std::regex(stamp + R"(warning: b.txt: stored id 777 is already held by "a.txt"\n)" +
                                                  stamp + "UUID clash when creating UUID!\n")))
        << text;
}

TEST(AssetWrapperDeathTest, ClashLeavesTheFirstOwnerRegistered) {
    TempDir dir;
    // Exit code 0 alone would also result if the second wrapper were accepted and then destroyed
    // without harm, so the expected error text is needed to prove that the clash was raised.
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            const auto first = std::make_shared<NoteWrapper>("r", "first", NoteAsset{"first", {}}, 888);
            NoteHandle handle(888);
            try {
                // The constructor throws, so this object never comes to own the id. Its cleanup
                // must not remove the entry of the first wrapper or empty the handle bound to it.
                NoteWrapper second("r", "second", NoteAsset{"second", {}}, 888);
            } catch (const AssertionFailure&) {
            }
            const bool intact = UUIDManager::GetWrapper(888) == first.get() && handle.GetWrapper() == first.get();
            std::exit(intact ? 0 : 2);
        },
        testing::ExitedWithCode(0), "UUID clash when creating UUID!");
}

} // namespace
