// One selection on a map of 4,906 named entities (a root and its leaves): searches of the whole map
// repeated as often as the work bound allows, and a hostile selector of 450,000 searches, which is
// refused once its work would pass the bound. Each is measured alternately with one search of the
// map, its floor; the counters give both medians and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Median.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "engine/Engine.h"
#include "gameplay/Invoker.h"

namespace {

double SelectionSeconds(const SelectorInstructions& steps, Entity owner) {
    StartSelectionFrame();  // each selection in a frame of its own
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SelectEntities(steps, owner, "Sequences/Bench.mdg").size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Selection(benchmark::State& state) {
    InitECS();
    const auto previous = SetLogSink([](LogLevel, const std::string&) {});  // the refusal's one line
    const Entity root = CreateEntity();
    AddComponent<Component_Transform>(root).name = "Root";
    while (LivingEntities.size() < 4906) {
        const Entity leaf = CreateEntity();
        Component_Transform& transform = AddComponent<Component_Transform>(leaf);
        transform.name = "Leaf";
        GetSystem<TransformManager>()->SetParent(transform, root);
    }
    const SelectorInstruction search{"Root", SelectorInstruction::Living};
    const SelectorInstructions floor{search};
    const SelectorInstructions steps(static_cast<std::size_t>(state.range(0)), search);
    std::vector<double> base, measured;
    for (auto _ : state) {
        base.push_back(SelectionSeconds(floor, root));
        measured.push_back(SelectionSeconds(steps, root));
        state.SetIterationTime(measured.back());
    }
    SetRatioCounters(state, "one_search", base, "selection", measured);
    SetLogSink(previous);
    ShutdownECS();
}
BENCHMARK(BM_Selection)
    ->ArgName("searches")
    ->Arg(Limits::MaxSelectionWork / 4906)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
