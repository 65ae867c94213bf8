/*
 * Runs the asset manager over real temporary folders, from scanning the root to finding, deleting
 * and releasing assets. Files go to the store whose extension set claims them, are read by that
 * store's handler, and are finished on the calling thread, either through the load pool or in a
 * single synchronous pass. Most tests share ManagerFixture, which has one store of notes and one
 * of references to notes by id. The runs that must end the process take place in child processes,
 * where exit code and message are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "TestAssets.h"
#include "assets/AssetManager.h"
#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace Corvath;
namespace fs = std::filesystem;

namespace {

// A file holding the id of a note: its handle waits until that note is finished.
struct RefAsset {
    NoteHandle note;
};

class RefIOHandler : public AssetIO<RefAsset, DefaultCTime> {
public:
    // Builds the handle from the bare id, at a moment when the note may not have been loaded yet;
    // binding the two is left to the handle.
    RefAsset Load(const fs::path& fullPath, const fs::path&, const Json::Value&) override {
        std::ifstream in(fullPath);
        AssetUUID id = 0;
        in >> id;
        return RefAsset{NoteHandle(id)};
    }
};

// Records the thread of every Load and Finalize (the GPU half must stay on the main thread).
std::mutex threadsMutex;
// Keyed by relative path, with the thread of Load first and that of Finalize second. The map is
// shared by the whole program and not cleared between tests, so a path loaded again overwrites its
// earlier threads.
std::map<std::string, std::pair<std::thread::id, std::thread::id>> threadsOf;

class TracedNoteIOHandler : public NoteIOHandler {
public:
    NoteAsset Load(const fs::path& fullPath, const fs::path& relativePath, const Json::Value& meta) override {
        {
            // The lock covers just the note in the map and is released before the actual load, so
            // that loads on several workers can overlap.
            std::lock_guard<std::mutex> lock(threadsMutex);
            threadsOf[relativePath.generic_string()].first = std::this_thread::get_id();
        }
        return NoteIOHandler::Load(fullPath, relativePath, meta);
    }
    // Records the thread and does nothing more; the base class's Finalize is not called.
    void Finalize(const fs::path&, const fs::path& relativePath, NoteAsset&) override {
        std::lock_guard<std::mutex> lock(threadsMutex);
        threadsOf[relativePath.generic_string()].second = std::this_thread::get_id();
    }
};

using NoteStore = AssetStore<NoteAsset, TracedNoteIOHandler>;
using RefStore = AssetStore<RefAsset, RefIOHandler>;
using TestManager = AssetManager<NoteStore, RefStore>;

struct ManagerFixture : testing::Test {
    TempDir dir;
    // Declared after the temporary folder, so it is destroyed first, while its files still exist.
    TestManager manager;
    ManagerFixture() {
        manager.SetRoot(dir / "Root");
        // One set per store, in the order of TestManager's template arguments: notes first, then
        // references.
        const std::set<std::string> extensions[] = {{".txt", ".TXT"}, {".ref"}};
        manager.SetExtensions(extensions);
        // The root has to exist even for a test that writes no files, since loading from a missing
        // root ends the process.
        fs::create_directories(dir / "Root");
    }
    // Runs before the members are destroyed, so the assets are released while the manager and the
    // folder are still whole.
    ~ManagerFixture() override { manager.ReleaseStores(); }

    // Plays the part of the main loop: finishes batches until no job remains, then joins the
    // workers and drops the pool. Tests that need to look at the pool itself call StartLoad
    // instead.
    void LoadAll(unsigned workers) {
        manager.StartLoad(workers);
        while (manager.loadPool->remaining > 0) manager.loadPool->FinishBatch();
        manager.loadPool->Join();
        manager.loadPool.reset();
    }
    // Joins the names of both stores in one set, so the order in which workers finish does not
    // matter to a comparison.
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& w : manager.Store<NoteAsset>().assets) names.insert(w->GetName());
        for (const auto& w : manager.Store<RefAsset>().assets) names.insert(w->GetName());
        return names;
    }
};

// "c.Txt" matches neither ".txt" nor ".TXT", and "g.REF" does not match ".ref". A file called
// ".txt" has no extension at all by the rules of std::filesystem, and "d.txt.smeta" has the
// extension ".smeta".
TEST_F(ManagerFixture, ExtensionsMatchExactly) {
    for (const char* file : {"a.txt", "b.TXT", "c.Txt", "d.txt.smeta", ".txt", "e", "f.ref", "g.REF", "h.text",
                             "Deep/er/and/deeper/i.txt"})
        dir.Write(std::string("Root/") + file, "x");
    dir.Write("Root/a.txt.smeta", R"({"uuid": 6000000001})");
    fs::create_directories(dir / "Root/Empty/Inner");
    LoadAll(2);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.TXT", "f.ref", "Deep/er/and/deeper/i.txt"}));
    // The id lies above the 32-bit limit of 4294967295, so this also shows that it is read from
    // the sidecar without being cut.
    EXPECT_EQ(UUIDManager::GetWrapper(6000000001)->GetName(), "a.txt");
    // Folders are registered with their parents, empty ones too; files no store takes leave no entry.
    for (const char* folder : {"", "Empty", "Empty/Inner", "Deep", "Deep/er/and/deeper"})
        EXPECT_NE(manager.folderTree.Find(folder), nullptr) << folder;
    for (const char* skipped : {"c.Txt", "d.txt.smeta", "a.txt.smeta", ".txt", "e", "g.REF"})
        EXPECT_EQ(manager.folderTree.Find(skipped), nullptr) << skipped;
    const AssetTreeEntry* entry = manager.folderTree.Find("Deep/er/and/deeper/i.txt");
    ASSERT_NE(entry, nullptr);
    // "Deep" is at depth 1, "er" at 2, "and" at 3 and "deeper" at 4, which puts the file at 5.
    EXPECT_EQ(entry->depth, 5u);
    EXPECT_FALSE(entry->wrapper.expired());
}

// None of these files exists on disk, so the choice is made from the name alone.
TEST_F(ManagerFixture, DispatchTakesTheFirstClaimingStore) {
    EXPECT_NE(manager.Dispatch("x.txt"), nullptr);
    EXPECT_NE(manager.Dispatch("x.ref"), nullptr);
    EXPECT_EQ(manager.Dispatch("x.Ref"), nullptr);
    EXPECT_EQ(manager.Dispatch(".ref"), nullptr);
    EXPECT_EQ(manager.Dispatch("x"), nullptr);
}

TEST_F(ManagerFixture, EmptyRootGivesAPoolWithNoJobs) {
    // Calls StartLoad directly because LoadAll would drop the pool whose counts are checked here.
    manager.StartLoad(1);
    EXPECT_EQ(manager.loadPool->total, 0u);
    EXPECT_EQ(manager.loadPool->remaining, 0u);
    EXPECT_FLOAT_EQ(manager.loadPool->Progress(), 1.0f);
}

TEST_F(ManagerFixture, HandlesInJobsBindToAssetsFinishedBeforeOrAfterThem) {
    // 200 notes with stored ids and 200 references to them, in every finishing order.
    for (int i = 0; i < 200; ++i) {
        // The ids run from 6100000000 to 6100000199, and each is written to a note's sidecar and,
        // as plain text, to the reference with the same number.
        const AssetUUID id = 6100000000u + static_cast<AssetUUID>(i);
        dir.Write("Root/Notes/n" + std::to_string(i) + ".txt", "note" + std::to_string(i));
        dir.Write("Root/Notes/n" + std::to_string(i) + ".txt.smeta", "{\"uuid\": " + std::to_string(id) + "}");
        dir.Write("Root/Refs/r" + std::to_string(i) + ".ref", std::to_string(id));
    }
    LoadAll(4);
    ASSERT_EQ(manager.Store<RefAsset>().assets.size(), 200u);
    for (const auto& ref : manager.Store<RefAsset>().assets) {
        const NoteAsset* note = ref->GetAsset()->note.GetAsset();
        ASSERT_NE(note, nullptr) << ref->GetName();
        // Cuts the number out of the name: "Refs/r" is 6 characters and ".ref" is 4, so
        // "Refs/r17.ref" with its 12 characters leaves 2, "17".
        const std::string number = ref->GetName().substr(6, ref->GetName().size() - 10);
        EXPECT_EQ(note->text, "note" + number);
    }
    // Loads ran on workers, every Finalize on this thread.
    std::lock_guard<std::mutex> lock(threadsMutex);
    // The references have a plain handler that records nothing, so the threads are checked for the
    // notes alone.
    for (int i = 0; i < 200; ++i) {
        const auto& [load, finalize] = threadsOf["Notes/n" + std::to_string(i) + ".txt"];
        EXPECT_NE(load, std::this_thread::get_id());
        EXPECT_EQ(finalize, std::this_thread::get_id());
    }
}

TEST_F(ManagerFixture, SynchronousLoadFinalisesOnTheCallingThread) {
    dir.Write("Root/Sub/a.txt", "a");
    dir.Write("Root/Sub/skip.frag", "x");
    manager.LoadAllNow();
    ASSERT_EQ(manager.AssetCount(), 1u);
    EXPECT_EQ(manager.Store<NoteAsset>().assets.front()->GetName(), "Sub/a.txt");
    std::lock_guard<std::mutex> lock(threadsMutex);
    // Without a pool even the Load half runs on the calling thread, unlike in the test above.
    EXPECT_EQ(threadsOf["Sub/a.txt"].first, std::this_thread::get_id());
    EXPECT_NE(manager.folderTree.Find("Sub/a.txt"), nullptr);
    // The file exists, but no store claims ".frag", so the call reports false instead of failing.
    EXPECT_FALSE(manager.LoadFileNow("Sub/skip.frag"));
}

// Covers a linked folder and a linked file that lead outside, and a linked folder whose target
// lies inside the root. The first two are skipped with a message and load nothing.
TEST_F(ManagerFixture, LinksOutsideTheRootAreSkipped) {
    dir.Write("Outside/secret.txt", "s");
    dir.Write("Root/Inside/a.txt", "a");
    fs::create_directory_symlink(dir / "Outside", dir / "Root/EscapeFolder");
    fs::create_symlink(dir / "Outside/secret.txt", dir / "Root/escape.txt");
    fs::create_directory_symlink(dir / "Root/Inside", dir / "Root/LinkedInside");
    LogCapture capture;
    manager.LoadAllNow();
    const std::string messages = capture.Text();
    // A single name also shows that "a.txt" was not loaded a second time as "LinkedInside/a.txt".
    EXPECT_EQ(Names(), std::set<std::string>{"Inside/a.txt"});
    EXPECT_EQ(manager.folderTree.Find("EscapeFolder"), nullptr);
    EXPECT_NE(manager.folderTree.Find("LinkedInside"), nullptr);  // registered, not entered
    EXPECT_NE(messages.find("escape.txt: skipped"), std::string::npos) << messages;
    EXPECT_NE(messages.find("EscapeFolder: skipped"), std::string::npos) << messages;
}

TEST_F(ManagerFixture, TreeDeleteActionRemovesTheAssetAndItsFiles) {
    dir.Write("Root/Sub/a.txt", "a");
    dir.Write("Root/Sub/a.txt.smeta", "{}");
    // Stays behind as a control: the count must drop from 2 to 1, not to 0.
    dir.Write("Root/Sub/b.txt", "b");
    manager.LoadAllNow();
    NoteHandle handle = manager.Store<NoteAsset>().FindByName("Sub/a.txt");
    ASSERT_TRUE(handle.IsBound());
    const AssetTreeEntry* entry = manager.folderTree.Find("Sub/a.txt");
    // Goes the way of a user's delete in the tree: the entry's own action has to remove the asset
    // from its store and both files from the disk.
    entry->onDelete(entry->path);
    EXPECT_FALSE(fs::exists(dir / "Root/Sub/a.txt"));
    EXPECT_FALSE(fs::exists(dir / "Root/Sub/a.txt.smeta"));
    EXPECT_EQ(manager.AssetCount(), 1u);
    EXPECT_FALSE(handle.IsBound());
    // The entry is still there after the deletion, which is why the pointer can be used; just its
    // wrapper has expired.
    EXPECT_TRUE(entry->wrapper.expired());
    manager.Store<NoteAsset>().Delete("Sub/none.txt");  // no match: nothing
    EXPECT_EQ(manager.AssetCount(), 1u);
}

TEST_F(ManagerFixture, LookupByNameIsExact) {
    dir.Write("Root/Textures/Sub/a.txt", "a");
    manager.LoadAllNow();
    const NoteStore& store = manager.Store<NoteAsset>();
    EXPECT_TRUE(store.FindByName("Textures/Sub/a.txt").IsBound());
    // The misses differ from the stored name in case, in separators, by a missing extension and by
    // missing folders; the last one is empty.
    for (const char* miss : {"textures/sub/a.txt", "Textures\\Sub\\a.txt", "Textures/Sub/a", "a.txt", ""}) {
        const NoteHandle handle = store.FindByName(miss);
        // A failed lookup gives a handle with id 0, so callers can test for it without an
        // exception.
        EXPECT_EQ(handle.GetUUID(), 0u) << miss;
    }
}

TEST_F(ManagerFixture, ReleasingTheStoresEmptiesEveryHandle) {
    dir.Write("Root/a.txt", "a");
    dir.Write("Root/b.ref", "0");
    LoadAll(1);
    NoteHandle handle = manager.Store<NoteAsset>().FindByName("a.txt");
    EXPECT_TRUE(handle.IsBound());
    // The handle is held across the release, to show that it is emptied along with the store and
    // does not keep the asset alive.
    manager.ReleaseStores();
    EXPECT_EQ(manager.AssetCount(), 0u);
    EXPECT_EQ(handle.GetUUID(), 0u);
    // Releasing the stores leaves the folder tree's entries in place, with nothing behind them.
    EXPECT_TRUE(manager.folderTree.Find("a.txt")->wrapper.expired());
}

// Sets up a manager of its own instead of using the fixture's, and returns the exit code for the
// child process. If the clash went unnoticed it would return 0 and the test would fail.
int LoadTwoSidecarsWithOneId(const fs::path& root) {
    return RunGuarded([&] {
        TestManager manager;
        manager.SetRoot(root);
        const std::set<std::string> extensions[] = {{".txt"}, {".ref"}};
        manager.SetExtensions(extensions);
        manager.StartLoad(2);
        while (manager.loadPool->remaining > 0) manager.loadPool->FinishBatch();
        return 0;
    });
}

TEST_F(ManagerFixture, TwoSidecarsWithOneIdEndTheRunAtTheSecond) {
    dir.Write("Root/a.txt", "a");
    dir.Write("Root/a.txt.smeta", R"({"uuid": 6200000000})");
    dir.Write("Root/b.txt", "b");
    dir.Write("Root/b.txt.smeta", R"({"uuid": 6200000000})");
    const fs::path root = dir / "Root";
    // Earlier tests of this program leave threads running (load workers, drivers): a child forked
    // from them can hang or crash on a lock one of them held, so the child starts afresh.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child runs the test program again from its start up to the death test, so
    // the writes above are carried out there once more.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::exit(LoadTwoSidecarsWithOneId(root));
        },
        testing::ExitedWithCode(1), "UUID clash when creating UUID!");
    // The flag belongs to the whole program, so the earlier style is put back for the tests that
    // follow.
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(AssetManagerDeathTest, MissingRootIsFatal) {
    TempDir dir;
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::exit(RunGuarded([&] {
                // No extensions are set and the folder is not created: the missing root has to be
                // noticed before any file is looked at.
                TestManager manager;
                manager.SetRoot(dir / "Game Assets");
                manager.StartLoad(1);
                return 0;
            }));
        },
        testing::ExitedWithCode(1), "Asset root \"Game Assets\" not found");
}

} // namespace

namespace {

// Fails as a decoder would: a thrown error, or the engine's fatal path on the worker itself.
class FailingIOHandler : public AssetIO<NoteAsset, DefaultCTime> {
public:
    // The two extensions choose the way of failing: ".assert" takes the fatal path and ".bad"
    // throws. Both have to end in a report that names the asset.
    NoteAsset Load(const fs::path&, const fs::path& relativePath, const Json::Value&) override {
        if (relativePath.extension() == ".assert") AssertFail("cannot decode " + relativePath.generic_string());
        throw std::runtime_error("corrupt data");
    }
};

using FailingManager = AssetManager<AssetStore<NoteAsset, FailingIOHandler>>;

// The flag picks the path to test: the synchronous pass on the calling thread, or three workers
// with the calling thread finishing batches. The return value 0 is reached just when no failure
// was reported.
int LoadFailing(const fs::path& root, bool onWorkers) {
    return RunGuarded([&] {
        FailingManager manager;
        manager.SetRoot(root);
        // A single set, since FailingManager has a single store; it claims both extensions.
        const std::set<std::string> extensions[] = {{".bad", ".assert"}};
        manager.SetExtensions(extensions);
        if (!onWorkers) {
            manager.LoadAllNow();
            return 0;
        }
        manager.StartLoad(3);
        while (manager.loadPool->remaining > 0) manager.loadPool->FinishBatch();
        return 0;
    });
}

// Joins the text of the files under "Logs", so a test need not know what the log file is called.
std::string LogText(const fs::path& dir) {
    std::string text;
    for (const auto& entry : fs::directory_iterator(dir / "Logs")) {
        std::ifstream in(entry.path());
        text += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return text;
}

// Runs four cases, two ways of failing on two loading paths, and expects the same opening words in
// each.
TEST(AssetManagerDeathTest, LoadFailuresNameTheAsset) {
    for (const bool onWorkers : {true, false}) {
        for (const char* file : {"Textures/broken.bad", "Textures/broken.assert"}) {
            // A new folder for each case keeps the log of one run from satisfying the check of the
            // next.
            TempDir dir;
            dir.Write(std::string("Game Assets/") + file, "x");
            const fs::path root = dir / "Game Assets";
            EXPECT_EXIT(
                {
                    fs::current_path(dir.Path());
                    std::exit(LoadFailing(root, onWorkers));
                },
                testing::ExitedWithCode(1), std::string("Failed to load asset \"") + file + "\"");
            // Read after the child has ended. The child had changed into this folder, so its
            // "Logs" lie here, and the report must be in the file as well as in the error output.
            const std::string log = LogText(dir.Path());
            EXPECT_NE(log.find(std::string("Failed to load asset \"") + file + "\""), std::string::npos) << log;
        }
    }
}

} // namespace
