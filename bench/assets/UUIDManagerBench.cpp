/*
 * Measures what it costs to keep asset handles and wrappers registered under ids: creating,
 * copying, binding and destroying them, in part from several threads at once. The threaded
 * benchmarks share one set of registered wrappers, built on first use and kept until the program
 * ends. The binding and unregistering benchmarks make their own handles on ids outside that set,
 * so these start out waiting for a wrapper. Setup and cleanup that would distort a result run
 * before the loop or with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetIO.h"
#include "assets/AssetWrapper.h"

using namespace Corvath;

namespace {

// A single int, so that building the asset adds next to nothing to the cost of registering it.
struct BenchAsset {
    int value = 0;
};

// Reads no file: Load ignores its arguments and returns a default asset, which keeps disk access
// out of the measurements.
class BenchIOHandler : public AssetIO<BenchAsset, DefaultCTime> {
public:
    BenchAsset Load(const std::filesystem::path&, const std::filesystem::path&, const Json::Value&) override {
        return {};
    }
};

using BenchWrapper = AssetWrapper<BenchAsset, BenchIOHandler>;
using BenchHandle = AssetPointer<BenchAsset>;

// The shared assets use offsets 1 to 1000 from here. The other benchmarks start at offsets
// 0x1000'0000, 0x2000'0000 and 0x3000'0000, which leaves 268435456 ids between ranges, far more
// than the 100000 the binding benchmark needs.
constexpr AssetUUID benchBase = 0x5000'0000'0000'0000;
constexpr AssetUUID registeredIds = 1000;

// 1000 registered assets shared by the handle benchmarks.
const std::vector<std::unique_ptr<BenchWrapper>>& Assets() {
    // The first thread to arrive builds the set while the others wait for the static's
    // initialisation. Holding the wrappers by pointer keeps their addresses fixed while the vector
    // grows.
    static const std::vector<std::unique_ptr<BenchWrapper>> assets = [] {
        std::vector<std::unique_ptr<BenchWrapper>> made;
        for (AssetUUID i = 1; i <= registeredIds; ++i)
            made.push_back(std::make_unique<BenchWrapper>("/bench", "a", BenchAsset{}, benchBase + i));
        return made;
    }();
    return assets;
}

// Handle registration and unregistration (construct from an id, then destroy), per thread.
void BM_HandleRegisterUnregister(benchmark::State& state) {
    // Called for its side effect: the wrappers are registered before the loop starts, so no thread
    // pays for it in its time.
    Assets();
    // Threads start 7 ids apart, so at an equal pace they work on different ids: thread 3 begins
    // at offset 1 + 21 = 22.
    AssetUUID next = static_cast<AssetUUID>(state.thread_index()) * 7;
    for (auto _ : state) {
        BenchHandle handle(benchBase + 1 + (next++ % registeredIds));
        benchmark::DoNotOptimize(handle.GetWrapper());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleRegisterUnregister)->Threads(1)->Threads(2)->Threads(4)->Threads(7)->UseRealTime();

// The same with 100 handles per thread kept listed, so every lookup walks a populated table.
void BM_HandleCopyAssignDestroy(benchmark::State& state) {
    Assets();
    std::vector<BenchHandle> held;
    // The last handle gets offset 1 + 99 * 9 = 892, still within the 1000 registered ids.
    for (AssetUUID i = 0; i < 100; ++i) held.emplace_back(benchBase + 1 + i * 9);
    std::size_t k = static_cast<std::size_t>(state.thread_index());
    for (auto _ : state) {
        BenchHandle copy(held[k % held.size()]);
        // The neighbour has a different id, so the assignment always moves the copy to another id.
        // At k = 99 it goes from held[99] to held[0].
        copy = held[(k + 1) % held.size()];
        benchmark::DoNotOptimize(copy.GetWrapper());
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleCopyAssignDestroy)->Threads(1)->Threads(2)->Threads(4)->Threads(7)->UseRealTime();

// Wrapper registration and unregistration on the main thread (thread 0; items count only these),
// while the other threads create and destroy bound handles.
void BM_WrapperRegisterUnregister(benchmark::State& state) {
    const auto& assets = Assets();
    if (state.thread_index() == 0) {
        IAssetWrapper* wrapper = assets.front().get();
        AssetUUID id = benchBase + 0x1000'0000;
        for (auto _ : state) {
            // The increment gives each pass an id not used before, and the pair leaves nothing
            // registered. The wrapper is borrowed from the shared set, so none is built in the
            // loop.
            UUIDManager::RegisterWrapper(++id, wrapper);
            UUIDManager::UnregisterUUID(id);
        }
        state.SetItemsProcessed(state.iterations());
    } else {
        AssetUUID next = 0;
        for (auto _ : state) {
            BenchHandle handle(benchBase + 1 + (next++ % registeredIds));
            benchmark::DoNotOptimize(handle.GetWrapper());
        }
    }
}
BENCHMARK(BM_WrapperRegisterUnregister)->Threads(1)->Threads(2)->Threads(4)->Threads(7)->UseRealTime();

// Binding waiting handles: 100000 handles wait on `ids` ids; time the registration of their wrappers.
void BM_Bind100000WaitingHandles(benchmark::State& state) {
    const AssetUUID ids = static_cast<AssetUUID>(state.range(0));
    constexpr std::size_t handleCount = 100000;
    const AssetUUID base = benchBase + 0x2000'0000;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<BenchHandle> handles;
        handles.reserve(handleCount);
        // Spreads the handles evenly: with 1000 ids, 100 handles wait on each; with 100000, one on
        // each.
        for (std::size_t i = 0; i < handleCount; ++i) handles.emplace_back(base + 1 + i % ids);
        std::vector<std::unique_ptr<BenchWrapper>> wrappers;
        wrappers.reserve(ids);
        state.ResumeTiming();
        // Creating a wrapper registers it, which binds the handles waiting on its id. The time
        // includes allocating the wrappers, so the runs with more ids carry more of that cost.
        for (AssetUUID i = 1; i <= ids; ++i)
            wrappers.push_back(std::make_unique<BenchWrapper>("/bench", "b", BenchAsset{}, base + i));
        state.PauseTiming();
        // The last handle waits on the last id registered, for example 1 + 99999 % 1000 = 1000, so
        // this checks the final wrapper of the loop.
        if (!handles.back().IsBound()) state.SkipWithError("not bound");
        wrappers.clear();
        handles.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(handleCount));
}
BENCHMARK(BM_Bind100000WaitingHandles)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many handles of one id leaving the registry: 100000 waiting handles of one id destroyed
// oldest first (arg 0) or newest first (arg 1).
void BM_Unregister100000HandlesOfOneId(benchmark::State& state) {
    constexpr std::size_t handleCount = 100000;
    const AssetUUID id = benchBase + 0x3000'0000;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<BenchHandle>> handles;
        handles.reserve(handleCount);
        // Separate allocations let the handles be destroyed one by one in either order. The id has
        // no wrapper here, so they all stay waiting.
        for (std::size_t i = 0; i < handleCount; ++i) handles.push_back(std::make_unique<BenchHandle>(id));
        state.ResumeTiming();
        if (state.range(0) == 0)
            for (auto& handle : handles) handle.reset();
        else
            for (auto it = handles.rbegin(); it != handles.rend(); ++it) it->reset();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(handleCount));
    state.SetLabel(state.range(0) == 0 ? "oldest first" : "newest first");
}
BENCHMARK(BM_Unregister100000HandlesOfOneId)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The prebuilt components' empty handles: construction, copy and destruction take no lock.
void BM_EmptyHandles16x5000(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<BenchHandle> handles(16 * 5000);
        std::vector<BenchHandle> copies(handles);
        benchmark::DoNotOptimize(copies.data());
    }
    // Each pass makes 80000 handles and 80000 copies, hence the factor 2. Allocating the two
    // vectors is part of the time.
    state.SetItemsProcessed(state.iterations() * 2 * 16 * 5000);
}
BENCHMARK(BM_EmptyHandles16x5000)->Unit(benchmark::kMicrosecond);

} // namespace
