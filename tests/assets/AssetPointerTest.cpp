/*
 * Tests the handle type NoteHandle together with UUIDManager, which keeps an entry for each handle
 * that holds a nonzero id. A handle is empty, waiting on an id, or bound once a wrapper with that
 * id exists. The tests create handles and wrappers in different orders, then use ListenerCount to
 * check that copies, assignments and destruction leave exactly the expected entries. The registry
 * is process-wide, so the tests that register ids use different ones. The JSON tests cover how an
 * id is written and which numbers are accepted back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "TestAssets.h"
#include "core/Json.h"
#include "support/JsonText.h"

using namespace Corvath;

namespace {

// The asset is built in memory. The caller has to keep the returned pointer, because destroying
// the wrapper unregisters the id and empties the handles bound to it.
std::unique_ptr<NoteWrapper> NoteWithId(AssetUUID id) {
    return std::make_unique<NoteWrapper>("/no-root", "Notes/n.txt", NoteAsset{"n", {}}, id);
}

// Runs in a child process so that the registry starts out unmade.
TEST(AssetPointerDeathTest, EmptyHandlesNeverTouchTheRegistry) {
    // The lookup of id 0 sits between two RegistryCreated checks, so it must answer null without
    // creating the registry either. The child reports the result through its exit code, 0 for
    // untouched.
    EXPECT_EXIT(
        {
            // Every component array prebuilds its components with empty handles.
            std::vector<NoteHandle> handles(16 * 5000);
            std::vector<NoteHandle> copies = handles;
            for (NoteHandle& h : copies) h = handles.front();
            for (NoteHandle& h : copies) h = AssetUUID{0};
            copies.clear();
            const bool untouched = !UUIDManager::RegistryCreated() && UUIDManager::GetWrapper(0) == nullptr &&
                                   !UUIDManager::RegistryCreated();
            std::exit(untouched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AssetPointerTest, ThreeStates) {
    constexpr AssetUUID id = 0x2000'0000'0000'0001;
    NoteHandle empty, zero(AssetUUID{0}), waiting(id);
    for (const NoteHandle* h : {&empty, &zero}) {
        EXPECT_EQ(h->GetUUID(), 0u);
        EXPECT_FALSE(h->IsBound());
    }
    EXPECT_EQ(waiting.GetUUID(), id);
    EXPECT_FALSE(waiting.IsBound());
    // The handle was created before its wrapper, so constructing the wrapper is what binds it;
    // nothing is called on the handle itself.
    const auto wrapper = NoteWithId(id);
    EXPECT_TRUE(waiting.IsBound());
    EXPECT_EQ(waiting.GetAsset(), wrapper->GetAsset());
    EXPECT_EQ(wrapper->GetPointer().GetWrapper(), wrapper.get());
}

TEST(AssetPointerTest, CopiesAndMovesShareTheSourcesState) {
    constexpr AssetUUID id = 0x2000'0000'0000'0002;
    NoteHandle waiting(id);
    std::vector<NoteHandle> grown;
    for (int i = 0; i < 100; ++i) grown.push_back(waiting);  // reallocation copies; sources unregister
    NoteHandle moved(std::move(grown.back()));
    // 102 is waiting, the 100 elements of grown and moved. The moved-from element still counts, so
    // a move acts as a copy and leaves its source registered.
    EXPECT_EQ(UUIDManager::ListenerCount(id), 102u);
    const auto wrapper = NoteWithId(id);
    EXPECT_TRUE(moved.IsBound());
    for (const NoteHandle& h : grown) EXPECT_EQ(h.GetWrapper(), wrapper.get());
    NoteHandle boundCopy(moved);
    EXPECT_TRUE(boundCopy.IsBound());
    grown.clear();
    // Left are waiting, moved and boundCopy. Bound handles stay listed too, since the wrapper must
    // reach them when it goes away.
    EXPECT_EQ(UUIDManager::ListenerCount(id), 3u);
}

TEST(AssetPointerTest, AssignmentRepointsOnlyOnAnotherId) {
    constexpr AssetUUID a = 0x2000'0000'0000'0003, b = 0x2000'0000'0000'0004;
    const auto wrapperA = NoteWithId(a);
    NoteHandle handle(a), other(a), toB(b);
    EXPECT_EQ(UUIDManager::ListenerCount(a), 2u);
    handle = other;  // same id: no registry call
    EXPECT_EQ(UUIDManager::ListenerCount(a), 2u);
    // Repointing takes the entry off a, leaving other, and adds one under b next to toB. No
    // wrapper has id b, so handle goes from bound to waiting.
    handle = toB;
    EXPECT_EQ(UUIDManager::ListenerCount(a), 1u);
    EXPECT_EQ(UUIDManager::ListenerCount(b), 2u);
    EXPECT_FALSE(handle.IsBound());
    // The wrapper for a already exists, so assigning the id binds at once instead of waiting.
    handle = a;
    EXPECT_EQ(handle.GetWrapper(), wrapperA.get());
    handle = AssetUUID{0};  // empties it and removes its entry
    EXPECT_EQ(handle.GetUUID(), 0u);
    EXPECT_FALSE(handle.IsBound());
    EXPECT_EQ(UUIDManager::ListenerCount(a), 1u);
    handle = NoteHandle();
    EXPECT_EQ(handle.GetUUID(), 0u);
}

TEST(AssetPointerTest, JsonFormWritesTheIdOnlyWhenBound) {
    constexpr AssetUUID id = 0xFEDC'BA98'7654'3211;  // above 2^53
    NoteHandle empty, handle(id);
    EXPECT_EQ(empty.ToJson(), Json::Value(Json::UInt64(0)));
    // A waiting handle writes 0 although it holds an id, so saving before the asset is loaded
    // loses the reference.
    EXPECT_EQ(handle.ToJson(), Json::Value(Json::UInt64(0)));
    const auto wrapper = NoteWithId(id);
    // The round trip goes through text to show that every digit survives. This id is odd and above
    // 2^53, so passing through a double would change it.
    std::ostringstream out;
    WriteJsonStream(handle.ToJson(), out);
    EXPECT_EQ(out.str(), std::to_string(id));
    NoteHandle read;
    read.FromJson(ParseJsonText(out.str()));
    EXPECT_EQ(read.GetWrapper(), wrapper.get());
}

// An expected 0 stands both for a literal zero and for refused input; ReadAssetUUID does not tell
// them apart.
struct IdCase {
    const char* json;
    AssetUUID expected;
};

// Integers are taken over the full unsigned range, but a number parsed as a double counts only if
// it is whole and at most 2^53. So 9007199254740994.0 is refused although a double holds it
// exactly, and 1e19 is refused although it is below 2^64.
TEST(AssetPointerTest, JsonReadTakesOnlyUnsigned64BitIntegers) {
    const IdCase cases[] = {
        {"42", 42},
        {"0", 0},
        {"18446744073709551615", std::numeric_limits<AssetUUID>::max()},
        {"9007199254740993", 9007199254740993u},  // 2^53 + 1 as an integer is exact
        {"42.0", 42},
        {"9007199254740992.0", 9007199254740992u},  // 2^53 as a double is still exact
        {"9007199254740994.0", 0},                  // above 2^53 as a double
        {"1e19", 0},
        {"18446744073709551616", 0},  // 2^64
        {"-1", 0},
        {"-0.0", 0},
        {"4.5", 0},
        {"\"42\"", 0},
        {"true", 0},
        {"[42]", 0},
        {"{\"uuid\": 42}", 0},
        {"null", 0},
    };
    for (const IdCase& c : cases) EXPECT_EQ(ReadAssetUUID(ParseJsonText(c.json)), c.expected) << c.json;
    EXPECT_EQ(ReadAssetUUID(Json::Value()), 0u);  // an absent key reads as null
}

TEST(AssetPointerTest, DestroyingAnEmptiedHandleChangesNothing) {
    constexpr AssetUUID id = 0x2000'0000'0000'0005;
    auto handle = std::make_unique<NoteHandle>(id);
    NoteHandle other(id);
    {
        // When the wrapper dies at the end of this block, both handles are reset to id 0 and their
        // entries are removed, so the count is already 0 before either handle is destroyed.
        const auto wrapper = NoteWithId(id);
    }
    EXPECT_EQ(UUIDManager::ListenerCount(id), 0u);
    // The emptied handle has no entry left, so its destructor must not try to remove one. The
    // fresh handle then brings the count to exactly 1, as other no longer holds the id.
    handle.reset();
    NoteHandle fresh(id);
    EXPECT_EQ(UUIDManager::ListenerCount(id), 1u);
}

} // namespace
