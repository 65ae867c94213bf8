// Grid pathfinding on the MovingAI maps: graph build time, and path queries per second over every
// scenario of a map whose ends lie in the graph, side by side with the reference search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/GridGraph.h"
#include "support/GridMaps.h"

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

// Every scenario once per iteration through GridGraph::GetPath, then through the reference search.
// Counters: queries per second of each, the engine's time over the reference's over all scenarios,
// and the worst such ratio over the scenario buckets (paths of similar length).
void BM_PathQueries(benchmark::State& state, const char* name) {
    using Clock = std::chrono::steady_clock;
    const MapCase& c = Case(name);
    const GridGraph graph = GraphOf(c.map, c.seedCell);
    std::map<long, std::pair<double, double>> buckets;  // length / 4 -> engine, reference seconds
    double engine = 0.0, reference = 0.0;
    for (auto _ : state) {
        for (const Scenario& s : c.scenarios) {
            const auto t0 = Clock::now();
            const std::vector<Vector2> path = graph.GetPath(CellCentre(s.startX, s.startY), CellCentre(s.goalX, s.goalY));
            const auto t1 = Clock::now();
            const double length = ReferenceShortestPath(c.map, s.startX, s.startY, s.goalX, s.goalY);
            const auto t2 = Clock::now();
            benchmark::DoNotOptimize(path.data());
            benchmark::DoNotOptimize(length);
            const double e = std::chrono::duration<double>(t1 - t0).count(), r = std::chrono::duration<double>(t2 - t1).count();
            engine += e;
            reference += r;
            auto& bucket = buckets[static_cast<long>(s.optimal / 4.0)];
            bucket.first += e;
            bucket.second += r;
        }
    }
    double worst = 0.0;
    for (const auto& [bucket, times] : buckets) worst = std::max(worst, times.first / times.second);
    const double queries = static_cast<double>(state.iterations() * c.scenarios.size());
    state.counters["queries"] = static_cast<double>(c.scenarios.size());
    state.counters["engine_qps"] = queries / engine;
    state.counters["reference_qps"] = queries / reference;
    state.counters["engine_over_reference"] = engine / reference;
    state.counters["worst_bucket_ratio"] = worst;
}

BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, arena2, "arena2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, den520d, "den520d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, brc202d, "brc202d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathQueries, arena2, "arena2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathQueries, den520d, "den520d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathQueries, brc202d, "brc202d")->Unit(benchmark::kMillisecond);

} // namespace
