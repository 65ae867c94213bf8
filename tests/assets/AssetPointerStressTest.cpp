// Handles created, copied, assigned and destroyed on several threads over thousands of ids while the
// main thread registers and unregisters wrappers. Run it under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "TestAssets.h"

using namespace Corvath;

namespace {

constexpr AssetUUID baseId = 0x4000'0000'0000'0000;
constexpr AssetUUID idCount = 3000;         // ids baseId + 1 .. baseId + idCount
constexpr AssetUUID registeredCount = 2700;  // only these ever get a wrapper
constexpr int threadCount = 4;
constexpr int slotCount = 300;
constexpr int minOpsPerThread = 20000;

struct Worker {
    std::vector<std::optional<NoteHandle>> slots = std::vector<std::optional<NoteHandle>>(slotCount);
    std::vector<NoteHandle> stack;  // grows and shrinks: copies on reallocation

    void Run(unsigned seed, const std::atomic<bool>& mainDone) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<AssetUUID> anyId(0, idCount);
        std::uniform_int_distribution<int> anySlot(0, slotCount - 1);
        for (int op = 0; op < minOpsPerThread || !mainDone.load(std::memory_order_acquire); ++op) {
            const AssetUUID id = baseId + anyId(random);
            std::optional<NoteHandle>& slot = slots[anySlot(random)];
            const std::optional<NoteHandle>& other = slots[anySlot(random)];
            switch (random() % 8) {
            case 0: slot.emplace(id); break;                       // construct from an id
            case 1: if (other) slot.emplace(*other); break;        // copy-construct
            case 2: if (slot && other) *slot = *other; break;      // assign a handle
            case 3: if (slot) *slot = id; break;                   // assign an id
            case 4: slot.reset(); break;                           // destroy
            case 5: if (slot) *slot = AssetUUID{0}; break;         // empty it
            case 6: if (slot && stack.size() < 500) stack.push_back(*slot); break;
            case 7: if (!stack.empty()) stack.pop_back(); break;
            }
            if (slot && slot->IsBound()) {
                // A bound handle reaches its asset, which is complete.
                EXPECT_EQ(slot->GetAsset()->text, "note");
            }
        }
    }

    template <class F>
    void ForEach(F&& f) const {
        for (const auto& slot : slots)
            if (slot) f(*slot);
        for (const NoteHandle& h : stack) f(h);
    }
};

TEST(AssetPointerStressTest, HandlesOnWorkersWhileWrappersComeAndGo) {
    std::vector<AssetUUID> order;
    for (AssetUUID i = 1; i <= registeredCount; ++i) order.push_back(baseId + i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));

    std::vector<Worker> workers(threadCount);
    std::atomic<bool> mainDone{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] { workers[t].Run(100u + static_cast<unsigned>(t), mainDone); });

    // Register every id once; unregister every third one soon after.
    std::map<AssetUUID, std::unique_ptr<NoteWrapper>> wrappers;
    for (std::size_t i = 0; i < order.size(); ++i) {
        wrappers[order[i]] = std::make_unique<NoteWrapper>("/no-root", "n", NoteAsset{"note", {}}, order[i]);
        if (i % 3 == 2) wrappers.erase(order[i - 1]);
        if (i % 64 == 0) std::this_thread::yield();
    }
    mainDone.store(true, std::memory_order_release);
    for (std::thread& t : threads) t.join();

    // Every surviving handle is empty, or holds an id and is bound exactly when a wrapper of that id
    // is registered; each handle with an id is listed once.
    std::size_t withId = 0;
    for (const Worker& w : workers)
        w.ForEach([&](const NoteHandle& h) {
            const AssetUUID id = h.GetUUID();
            if (id == 0) {
                EXPECT_EQ(h.GetWrapper(), nullptr);
                return;
            }
            ++withId;
            const auto it = wrappers.find(id);
            EXPECT_EQ(h.GetWrapper(), it == wrappers.end() ? nullptr : it->second.get()) << id;
        });
    EXPECT_EQ(UUIDManager::ListenerCount(), withId);

    // Once every wrapper is gone, no handle is bound; those bound a moment ago are empty, and the
    // ones still holding an id are waiting (ids never registered, or taken after their wrapper left).
    std::vector<const NoteHandle*> wereBound;
    for (const Worker& w : workers)
        w.ForEach([&](const NoteHandle& h) {
            if (h.IsBound()) wereBound.push_back(&h);
        });
    EXPECT_FALSE(wereBound.empty());
    wrappers.clear();
    for (const NoteHandle* h : wereBound) EXPECT_EQ(h->GetUUID(), 0u);
    std::size_t waiting = 0;
    for (const Worker& w : workers)
        w.ForEach([&](const NoteHandle& h) {
            EXPECT_EQ(h.GetWrapper(), nullptr);
            if (h.GetUUID() != 0) ++waiting;
        });
    EXPECT_EQ(UUIDManager::ListenerCount(), waiting);
    workers.clear();
    EXPECT_EQ(UUIDManager::ListenerCount(), 0u);
}

} // namespace
