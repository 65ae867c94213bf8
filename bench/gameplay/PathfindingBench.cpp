// Grid pathfinding on the MovingAI maps: graph build time, and path queries per second over every
// scenario of a map whose ends lie in the graph, side by side with the reference searches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "gameplay/GridGraph.h"
#include "gameplay/PhysicsManager.h"
#include "support/GridMapColliders.h"

namespace {

using namespace GridMaps;

struct MapCase {
    GridMap map;
    std::vector<Scenario> scenarios;  // those whose two ends lie in the largest region
    std::size_t seedCell = 0;
};

const MapCase& Case(const char* name) {
    static std::map<std::string, std::unique_ptr<MapCase>> cases;
    std::unique_ptr<MapCase>& entry = cases[name];
    if (!entry) {
        entry = std::make_unique<MapCase>();
        entry->map = LoadMovingAi(name);
        entry->seedCell = LargestRegionCell(entry->map).first;
        const GridGraph graph = GraphOf(entry->map, entry->seedCell);
        for (const Scenario& s : LoadMovingAiScenarios(name))
            if (IsNodeCell(graph, CellCentre(s.startX, s.startY)) && IsNodeCell(graph, CellCentre(s.goalX, s.goalY)))
                entry->scenarios.push_back(s);
    }
    return *entry;
}

// The whole build (layout, reachability, nodes and edges, nearest nodes) on cells given directly.
void BM_GridGraphBuildFromCells(benchmark::State& state, const char* name) {
    const MapCase& c = Case(name);
    for (auto _ : state) {
        GridGraph graph = GraphOf(c.map, c.seedCell);
        benchmark::DoNotOptimize(graph.nodes.data());
    }
    state.counters["cells"] = static_cast<double>(c.map.width * c.map.height);
}

// The whole build from the physics world: one static box collider per run of blocked cells, each
// cell probed with a 1.1-wide box (FindBlockedCells), then reachability, nodes and edges, nearest
// nodes. Counter: the colliders.
void BM_GridGraphBuildFromColliders(benchmark::State& state, const char* name) {
    const MapCase& c = Case(name);
    InitECS();
    AddRunColliders(c.map, 0.2f);
    const Vector2 seed = CellCentre(static_cast<long>(c.seedCell % c.map.width), static_cast<long>(c.seedCell / c.map.width));
    for (auto _ : state) {
        GridGraph graph(seed, {0.0f, 0.0f}, {static_cast<float>(c.map.width), static_cast<float>(c.map.height)}, 1.0f);
        benchmark::DoNotOptimize(graph.nodes.data());
    }
    state.counters["colliders"] = static_cast<double>(GetSystem<PhysicsManager>()->colliders[Component_Collider::StaticBox].size());
    ShutdownECS();
}

// Every scenario once per iteration through GridGraph::GetPath (its length checked against the
// scenario's optimal one), then through the reference search
// with the octile heuristic (the usual one on these maps) and with the straight-line heuristic that
// GridGraph's A* uses. Each query's time is its fastest over the iterations (the machine is shared).
// Counters: queries per second of each; the engine's time over each reference's, over all
// scenarios and in the worst bucket of scenarios (paths of similar length, length / 4).
void BM_PathQueries(benchmark::State& state, const char* name) {
    using Clock = std::chrono::steady_clock;
    const MapCase& c = Case(name);
    const GridGraph graph = GraphOf(c.map, c.seedCell);
    constexpr int Kinds = 3;  // engine, octile reference, straight-line reference
    std::vector<std::array<double, Kinds>> fastest(c.scenarios.size(), {1e30, 1e30, 1e30});
    const auto timed = [](double& best, const auto& query) {
        const auto t0 = Clock::now();
        query();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    };
    std::size_t nonOptimal = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.scenarios.size(); ++i) {
            const Scenario& s = c.scenarios[i];
            std::vector<Vector2> path;
            timed(fastest[i][0], [&] {
                path = graph.GetPath(CellCentre(s.startX, s.startY), CellCentre(s.goalX, s.goalY));
                benchmark::DoNotOptimize(path.data());
            });
            if (std::abs(CheckedLength(c.map, path, 1.0f, {0.0f, 0.0f}) - s.optimal) > 1e-3 + s.printedHalfUnit) ++nonOptimal;
            timed(fastest[i][1], [&] { benchmark::DoNotOptimize(ReferenceShortestPath(c.map, s.startX, s.startY, s.goalX, s.goalY)); });
            timed(fastest[i][2], [&] {
                benchmark::DoNotOptimize(ReferenceShortestPath(c.map, s.startX, s.startY, s.goalX, s.goalY, Heuristic::Euclidean));
            });
        }
    }
    std::array<double, Kinds> total{};
    std::map<long, std::array<double, Kinds>> buckets;
    for (std::size_t i = 0; i < c.scenarios.size(); ++i)
        for (int k = 0; k < Kinds; ++k) {
            total[k] += fastest[i][k];
            buckets[static_cast<long>(c.scenarios[i].optimal / 4.0)][k] += fastest[i][k];
        }
    std::array<double, Kinds> worst{};
    for (const auto& [bucket, times] : buckets)
        for (int k = 1; k < Kinds; ++k) worst[k] = std::max(worst[k], times[0] / times[k]);
    const double queries = static_cast<double>(c.scenarios.size());
    state.counters["queries"] = queries;
    // Paths whose length differs from the scenario's optimal one (over all iterations): 0.
    state.counters["non_optimal"] = static_cast<double>(nonOptimal);
    state.counters["engine_qps"] = queries / total[0];
    state.counters["octile_ref_qps"] = queries / total[1];
    state.counters["line_ref_qps"] = queries / total[2];
    state.counters["over_octile_ref"] = total[0] / total[1];
    state.counters["over_octile_ref_worst_bucket"] = worst[1];
    state.counters["over_line_ref"] = total[0] / total[2];
    state.counters["over_line_ref_worst_bucket"] = worst[2];
}

BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, arena2, "arena2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, den520d, "den520d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, brc202d, "brc202d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromColliders, arena2, "arena2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromColliders, den520d, "den520d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromColliders, brc202d, "brc202d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathQueries, arena2, "arena2")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PathQueries, den520d, "den520d")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PathQueries, brc202d, "brc202d")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
