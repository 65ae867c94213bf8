/*
 * Checks the process-wide UUIDManager registry, which ties an id to one wrapper and keeps a list
 * of the handles waiting on that id. Building a wrapper or a handle registers it and destroying it
 * takes it out, so scopes and declaration order drive most of these tests. The registry is static
 * and outlives each test, which is why the tests that pick an id by hand each use a different one.
 * The two detail functions, the draw and the search for a free id, are also tested alone, without
 * the registry.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "TestAssets.h"
#include "assets/UUIDManager.h"
#include "support/LogCapture.h"

using namespace Corvath;

namespace {

// The largest id; adding one to it wraps to 0, the id that stands for no wrapper.
constexpr AssetUUID maxId = std::numeric_limits<AssetUUID>::max();

// The wrapper enters itself in the registry under the id while it is built, so callers must keep
// the result alive for as long as they need the id taken. The name also becomes the text of the
// asset, which lets a test tell wrappers apart.
std::unique_ptr<NoteWrapper> MakeNote(AssetUUID id, const std::string& name = "Notes/a.txt") {
    return std::make_unique<NoteWrapper>("/no-root", name, NoteAsset{name, {}}, id);
}

TEST(UUIDManagerTest, IdZeroIsNeverAWrapper) {
    EXPECT_EQ(UUIDManager::GetWrapper(0), nullptr);
    UUIDManager::RegisterWrapper(0, nullptr);  // ignored
    EXPECT_EQ(UUIDManager::GetWrapper(0), nullptr);
}

TEST(UUIDManagerTest, DrawIsTwoOutputsHighThenLowPlusOne) {
    std::mt19937 reference(1234);
    std::mt19937 generator(1234);
    for (int i = 0; i < 100; ++i) {
        // Two declarators, not one expression, so that the first output is sure to be the high
        // half. For outputs 1 and 2 the expected id is 0x1'0000'0002 + 1 = 0x1'0000'0003.
        const AssetUUID high = reference(), low = reference();
        EXPECT_EQ(Corvath::detail::DrawUUID(generator), ((high << 32) | low) + 1);
    }
}

TEST(UUIDManagerTest, FreeSearchSkipsTakenIdsAndZero) {
    // The mapped pointers are all null, so a key counts as taken even without a wrapper behind it.
    std::map<AssetUUID, IAssetWrapper*> taken{{5, nullptr}, {6, nullptr}, {maxId - 1, nullptr}, {maxId, nullptr}};
    EXPECT_EQ(Corvath::detail::FirstFreeUUID(4, taken), 4u);
    EXPECT_EQ(Corvath::detail::FirstFreeUUID(5, taken), 7u);
    EXPECT_EQ(Corvath::detail::FirstFreeUUID(maxId - 1, taken), 1u);  // 2^64 - 1 is followed by 0, which is skipped
    taken[1] = nullptr;
    // The search passes maxId, 0 and the newly taken 1 before it stops at 2.
    EXPECT_EQ(Corvath::detail::FirstFreeUUID(maxId, taken), 2u);
}

TEST(UUIDManagerTest, NewUUIDStepsOverARegisteredDraw) {
    // The same seed is set twice, so the second draw yields the same number as the first; only the
    // registered holder makes the result differ.
    UUIDManager::SeedGenerator(77);
    const AssetUUID first = UUIDManager::NewUUID();
    EXPECT_NE(first, 0u);
    const auto holder = MakeNote(first);
    UUIDManager::SeedGenerator(77);
    EXPECT_EQ(UUIDManager::NewUUID(), first + 1);
}

TEST(UUIDManagerTest, RegisterBindsEveryWaitingHandleInOnePass) {
    constexpr AssetUUID id = 0x1000'0000'0000'0001;
    NoteHandle a(id), b(id);
    // A copy is listed on its own, which is why three listeners are counted and not two.
    NoteHandle copy(a);
    EXPECT_FALSE(a.IsBound());
    EXPECT_FALSE(copy.IsBound());
    EXPECT_EQ(UUIDManager::ListenerCount(id), 3u);
    {
        // The inner scope destroys the wrapper while the three handles live on.
        const auto wrapper = MakeNote(id);
        EXPECT_EQ(UUIDManager::GetWrapper(id), wrapper.get());
        for (const NoteHandle* h : {&a, &b, &copy}) {
            EXPECT_EQ(h->GetWrapper(), wrapper.get());
            EXPECT_EQ(h->GetAsset()->text, "Notes/a.txt");
        }
    }
    // The wrapper is gone: every handle of the id is empty and no longer listed.
    for (const NoteHandle* h : {&a, &b, &copy}) {
        EXPECT_EQ(h->GetUUID(), 0u);
        EXPECT_EQ(h->GetWrapper(), nullptr);
    }
    EXPECT_EQ(UUIDManager::ListenerCount(id), 0u);
    EXPECT_EQ(UUIDManager::GetWrapper(id), nullptr);
    // A later wrapper under the old id does not bring them back.
    const auto later = MakeNote(id);
    EXPECT_EQ(a.GetUUID(), 0u);
    EXPECT_FALSE(b.IsBound());
}

TEST(UUIDManagerTest, UnregisterPointerRemovesOnlyItsOwnEntry) {
    constexpr AssetUUID id = 0x1000'0000'0000'0002;
    // Held by pointer so that the handle can be destroyed in the middle of the test, while its
    // neighbour on the same id stays listed.
    auto first = std::make_unique<NoteHandle>(id);
    NoteHandle second(id);
    EXPECT_EQ(UUIDManager::ListenerCount(id), 2u);
    first.reset();
    EXPECT_EQ(UUIDManager::ListenerCount(id), 1u);
    const auto wrapper = MakeNote(id);
    EXPECT_TRUE(second.IsBound());
    UUIDManager::UnregisterPointer(&second);
    UUIDManager::UnregisterPointer(&second);  // no longer listed: nothing
    EXPECT_EQ(UUIDManager::ListenerCount(id), 0u);
}

// A listener that records the order in which the registry binds it.
class OrderProbe final : public IAssetPointer {
public:
    // Registers in the body, after the members are set, so a call back from the registry finds a
    // usable id and log. The log is kept by reference and must outlive the probe.
    OrderProbe(AssetUUID id, int tag, std::vector<int>& log) : id_(id), tag_(tag), log_(log) {
        UUIDManager::RegisterPointer(this);
    }
    ~OrderProbe() override { UUIDManager::UnregisterPointer(this); }
    // Keeps the id it is handed, so GetUUID reports the last one bound; the wrapper itself is not
    // needed to record the order.
    void Bind(AssetUUID id, IAssetWrapper*) override {
        id_ = id;
        log_.push_back(tag_);
    }
    AssetUUID GetUUID() const override { return id_; }

private:
    AssetUUID id_;
    int tag_;
    std::vector<int>& log_;
};

TEST(UUIDManagerTest, HandlesLeaveInAnyOrderAndTheRestBindInListingOrder) {
    constexpr AssetUUID id = 0x1000'0000'0000'0005;
    // Declared before the probes and so destroyed after them, as each holds a reference to it.
    std::vector<int> log;
    std::vector<std::unique_ptr<OrderProbe>> probes;
    for (int i = 0; i < 8; ++i) probes.push_back(std::make_unique<OrderProbe>(id, i, log));
    // Last, first, and two from the middle leave; a newcomer is listed after the rest.
    for (const int gone : {7, 0, 3, 4}) probes[static_cast<std::size_t>(gone)].reset();
    // Reset slots stay in the vector as null pointers, so this probe lands at index 8 and index
    // still equals tag. Eight probes less four plus this one leaves five.
    probes.push_back(std::make_unique<OrderProbe>(id, 8, log));
    EXPECT_EQ(UUIDManager::ListenerCount(id), 5u);
    log.clear();
    const auto wrapper = MakeNote(id);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 5, 6, 8}));
    log.clear();
    probes[1].reset();
    // Dropping the id by hand calls Bind once more on each probe still listed, in the same order,
    // and then empties the list. Probe 1 has left since the first binding, so its tag is missing.
    UUIDManager::UnregisterUUID(id);
    EXPECT_EQ(log, (std::vector<int>{2, 5, 6, 8}));
    EXPECT_EQ(UUIDManager::ListenerCount(id), 0u);
    UUIDManager::RegisterWrapper(id, wrapper.get());  // back to its owner, which unregisters it
}

TEST(UUIDManagerTest, SecondRegistrationReplacesAndRebinds) {
    constexpr AssetUUID id = 0x1000'0000'0000'0003;
    NoteHandle handle(id);
    const auto first = MakeNote(id, "first");
    NoteWrapper* firstRaw = first.get();
    ASSERT_EQ(handle.GetWrapper(), firstRaw);
    // Built under a fresh id, so that its own construction leaves the entry under test alone.
    NoteWrapper other("/no-root", "second", NoteAsset{"second", {}}, UUIDManager::NewUUID());
    UUIDManager::RegisterWrapper(id, &other);
    EXPECT_EQ(handle.GetWrapper(), &other);
    UUIDManager::RegisterWrapper(id, firstRaw);  // give the id back to its owner before it goes
    EXPECT_EQ(handle.GetWrapper(), firstRaw);
}

TEST(UUIDManagerTest, HandleOfAnotherTypeStaysUnbound) {
    constexpr AssetUUID id = 0x1000'0000'0000'0004;
    CountHandle before(id);
    // Capture must start before the note exists, because the first handle meets the wrong type as
    // soon as the note registers.
    LogCapture capture;
    const auto note = MakeNote(id, "Notes/typo.txt");
    // One handle waits before the note is made and one comes after it, which covers both ways of
    // meeting a wrapper.
    CountHandle after(id);
    const std::string messages = capture.Text();
    for (const CountHandle* h : {&before, &after}) {
        EXPECT_FALSE(h->IsBound());
        EXPECT_EQ(h->GetAsset(), nullptr);
        EXPECT_EQ(h->GetUUID(), id);  // still waiting on the id
        // An unbound handle is written as 0 although it still remembers its id.
        EXPECT_EQ(h->ToJson().asUInt64(), 0u);
    }
    EXPECT_NE(messages.find("Notes/typo.txt"), std::string::npos) << messages;
    EXPECT_NE(messages.find("CountAsset"), std::string::npos) << messages;
    EXPECT_NE(messages.find(std::to_string(id)), std::string::npos) << messages;
    // The failed matches leave the entry usable for a handle of the right type.
    NoteHandle right(id);
    EXPECT_TRUE(right.IsBound());
}

} // namespace
