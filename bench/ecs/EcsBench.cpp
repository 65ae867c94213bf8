#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "Median.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "ecs/TransformManager.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Light.h"

namespace {

// Resident set size of the process in bytes (from /proc/self/statm).
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * 4096.0;
}

// Heap bytes in use (small blocks plus mmapped ones).
double HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Time of InitECS; counters: resident memory and heap it adds (freed memory is returned to the
// system before each measurement).
void BM_InitECS(benchmark::State& state) {
    double resident = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShutdownECS();
        malloc_trim(0);
        const double residentBefore = ResidentBytes(), heapBefore = HeapBytes();
        state.ResumeTiming();
        InitECS();
        state.PauseTiming();
        resident = ResidentBytes() - residentBefore;
        heap = HeapBytes() - heapBefore;
        state.ResumeTiming();
    }
    ShutdownECS();
    state.counters["resident_MB"] = resident / (1024.0 * 1024.0);
    state.counters["heap_MB"] = heap / (1024.0 * 1024.0);
}
BENCHMARK(BM_InitECS)->Unit(benchmark::kMillisecond);

// InitECS again after a shutdown, on memory the allocator keeps (no fresh pages to fault in).
void BM_InitECSWarm(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ShutdownECS();
        state.ResumeTiming();
        InitECS();
    }
    ShutdownECS();
}
BENCHMARK(BM_InitECSWarm)->Unit(benchmark::kMillisecond);

// A fresh ECS for the benchmarks below.
struct Ecs {
    Ecs() { InitECS(); }
    ~Ecs() { ShutdownECS(); }
};

void CreateFiveThousand() {
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        AddComponent<Component_Material>(e);
        AddComponent<Component_ModelRenderer>(e);
        AddComponent<Component_Light>(e);
    }
}

void BM_Create5000WithFourComponents(benchmark::State& state) {
    Ecs ecs;
    for (auto _ : state) {
        CreateFiveThousand();
        state.PauseTiming();
        DestroyAllEntities();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Create5000WithFourComponents)->Unit(benchmark::kMicrosecond);

void BM_DestroyAll5000(benchmark::State& state) {
    Ecs ecs;
    for (auto _ : state) {
        state.PauseTiming();
        CreateFiveThousand();
        state.ResumeTiming();
        DestroyAllEntities();
    }
}
BENCHMARK(BM_DestroyAll5000)->Unit(benchmark::kMicrosecond);

// A map swap: every entity destroyed, then 5000 new ones with four components.
void BM_MapSwap5000(benchmark::State& state) {
    Ecs ecs;
    CreateFiveThousand();
    for (auto _ : state) {
        DestroyAllEntities();
        CreateFiveThousand();
    }
}
BENCHMARK(BM_MapSwap5000)->Unit(benchmark::kMicrosecond);

// Transforms in chains of the given length (1 = 5000 roots, 5000 = one chain), all dirty.
void BM_TransformUpdateChains(benchmark::State& state) {
    Ecs ecs;
    TransformManager& tm = *GetSystem<TransformManager>();
    const auto chain = static_cast<std::uint32_t>(state.range(0));
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) {
        const Entity e = CreateEntity();
        Component_Transform& t = AddComponent<Component_Transform>(e);
        t.position = {1.0f, 0.0f, 0.0f};
        t.rotation = {0.0f, 0.0f, 1.0f};
        if (i % chain != 0) tm.SetParent(t, e - 1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (Entity e = 0; e < Limits::MaxEntities; e += chain) tm.MarkDirty(GetComponent<Component_Transform>(e));
        state.ResumeTiming();
        tm.Update();
    }
}
BENCHMARK(BM_TransformUpdateChains)->Arg(1)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Parenting a chain of the given depth both ways in one measurement, alternately: bottom-up as
// prefab instantiation does it (each node attached under its parent once its own subtree is
// complete) and top-down (each new node under the deepest). The reported time is top-down's; the
// counters give both medians per link and their ratio (top-down / bottom-up). Building the
// entities and destroying the chain are not timed.
double ParentChainSeconds(TransformManager& tm, std::vector<Entity>& chain, bool topDown) {
    for (Entity& e : chain) {
        e = CreateEntity();
        AddComponent<Component_Transform>(e);
        tm.SetActive(e, true);
    }
    const auto depth = static_cast<std::uint32_t>(chain.size());
    const auto start = std::chrono::steady_clock::now();
    if (topDown)
        for (std::uint32_t i = 1; i < depth; ++i) tm.SetParent(GetComponent<Component_Transform>(chain[i]), chain[i - 1]);
    else
        for (std::uint32_t i = depth - 1; i > 0; --i) tm.SetParent(GetComponent<Component_Transform>(chain[i]), chain[i - 1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DestroyAllEntities();
    return seconds;
}

void BM_ParentDeepChain(benchmark::State& state) {
    Ecs ecs;
    TransformManager& tm = *GetSystem<TransformManager>();
    std::vector<Entity> chain(static_cast<std::size_t>(state.range(0)));
    std::vector<double> bottomUp, topDown;
    for (auto _ : state) {
        bottomUp.push_back(ParentChainSeconds(tm, chain, false));
        topDown.push_back(ParentChainSeconds(tm, chain, true));
        state.SetIterationTime(topDown.back());
    }
    const double links = static_cast<double>(chain.size() - 1);
    const double up = Median(bottomUp) * 1e6 / links, down = Median(topDown) * 1e6 / links;
    state.counters["bottom_up_us_per_link"] = up;
    state.counters["top_down_us_per_link"] = down;
    state.counters["ratio"] = up > 0 ? down / up : 0.0;
}
BENCHMARK(BM_ParentDeepChain)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One root with 70 children of 70 children each (a wide, shallow tree), all dirty.
void BM_TransformUpdateWideTree(benchmark::State& state) {
    Ecs ecs;
    TransformManager& tm = *GetSystem<TransformManager>();
    const Entity root = CreateEntity();
    AddComponent<Component_Transform>(root);
    std::vector<Entity> level;
    for (int i = 0; i < 70; ++i) {
        const Entity e = CreateEntity();
        tm.SetParent(AddComponent<Component_Transform>(e), root);
        level.push_back(e);
    }
    while (FreeEntityCount() > 0)
        for (const Entity parent : level) {
            if (FreeEntityCount() == 0) break;
            const Entity e = CreateEntity();
            tm.SetParent(AddComponent<Component_Transform>(e), parent);
        }
    for (auto _ : state) {
        state.PauseTiming();
        tm.MarkDirty(GetComponent<Component_Transform>(root));
        state.ResumeTiming();
        tm.Update();
    }
}
BENCHMARK(BM_TransformUpdateWideTree)->Unit(benchmark::kMicrosecond);

void BM_GetComponent(benchmark::State& state) {
    Ecs ecs;
    CreateFiveThousand();
    Entity e = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&GetComponent<Component_Light>(e));
        e = (e + 1) % Limits::MaxEntities;
    }
}
BENCHMARK(BM_GetComponent);

void BM_HasComponent(benchmark::State& state) {
    Ecs ecs;
    CreateFiveThousand();
    Entity e = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HasComponent<Component_Light>(e));
        e = (e + 1) % Limits::MaxEntities;
    }
}
BENCHMARK(BM_HasComponent);

} // namespace
