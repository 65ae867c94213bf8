// Grid pathfinding on the MovingAI maps (tests/data/pathfinding): graph build time, and path
// queries side by side with a plain octile A* and with the engine's search made with records
// allocated per query (GridSearchPerQuery.h), all in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GridSearchPerQuery.h"
#include "Median.h"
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

// Whether the map and its scenarios are in the data folder; otherwise the benchmark is skipped with
// the reason.
bool MapPresent(benchmark::State& state, const char* name) {
    const std::string base = MovingAiDir + "/" + name + ".map";
    if (std::filesystem::exists(base) && std::filesystem::exists(base + ".scen")) return true;
    state.SkipWithError(("skipped: no MovingAI map " + base + " (or its .scen); the repository carries them in "
                         "tests/data/pathfinding")
                            .c_str());
    return false;
}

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
    if (!MapPresent(state, name)) return;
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
    if (!MapPresent(state, name)) return;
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

// The searches compared: the engine's GetPath (engine), the same query with its node records
// allocated per query (per_query), and the reference, a plain A* on the map's cells (octile
// heuristic, binary heap, closed set), both with arrays allocated per query (ref) and with its
// arrays kept between queries (kept: a query costs what it visits, the stricter reference).
enum SearchKind { Engine, PerQuery, Reference, ReferenceKept, SearchKinds };
constexpr const char* SearchKindNames[SearchKinds] = {"engine", "per_query", "ref", "kept"};

// The kind that runs k-th in a round: the order turns each round, so that no search always runs first.
SearchKind KindInRound(int round, int k) { return static_cast<SearchKind>((round + k) % SearchKinds); }

// The searches over one map and its graph.
struct MapSearches {
    const MapCase& c;
    const GridGraph& graph;
    ReferenceSearch kept{c.map};

    // The scenario's query by one of the searches; `path` gets the path of the engine's searches.
    void Run(SearchKind kind, const Scenario& s, std::vector<Vector2>& path) {
        if (kind == Reference) {
            benchmark::DoNotOptimize(ReferenceShortestPath(c.map, s.startX, s.startY, s.goalX, s.goalY));
        } else if (kind == ReferenceKept) {
            benchmark::DoNotOptimize(kept.ShortestPath(s.startX, s.startY, s.goalX, s.goalY));
        } else {
            const Vector2 from = CellCentre(s.startX, s.startY), to = CellCentre(s.goalX, s.goalY);
            path = kind == Engine ? graph.GetPath(from, to) : GridSearchPerQuery::GetPath(graph, from, to);
            benchmark::DoNotOptimize(path.data());
        }
    }
};

template <class Work>
double SecondsOf(const Work& work) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Every scenario of the map whose ends lie in the graph, each timed by the four searches in turn,
// once per iteration; a query's time is its median over the iterations. The engine's paths are
// checked against the scenario's optimal length and against the paths of the per-query search.
// Counters: the engine's time and the per-query search's over each reference's, over all scenarios
// and in the scenario bucket (paths of similar length, length / 4) where the ratio is worst. A table
// of the ratios by path length (groups of buckets) is printed, with the nodes the engine expands over
// those the reference expands.
void BM_PathQueries(benchmark::State& state, const char* name) {
    if (!MapPresent(state, name)) return;
    const MapCase& c = Case(name);
    const GridGraph graph = GraphOf(c.map, c.seedCell);
    MapSearches searches{c, graph};
    std::vector<std::array<std::vector<double>, SearchKinds>> seconds(c.scenarios.size());
    std::size_t nonOptimal = 0, unlikePerQuery = 0;
    int round = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.scenarios.size(); ++i) {
            const Scenario& s = c.scenarios[i];
            std::array<std::vector<Vector2>, SearchKinds> paths;
            for (int k = 0; k < SearchKinds; ++k) {
                const SearchKind kind = KindInRound(round, k);
                seconds[i][kind].push_back(SecondsOf([&] { searches.Run(kind, s, paths[kind]); }));
            }
            if (std::abs(CheckedLength(c.map, paths[Engine], 1.0f, {0.0f, 0.0f}) - s.optimal) > 1e-3 + s.printedHalfUnit) ++nonOptimal;
            if (paths[Engine] != paths[PerQuery]) ++unlikePerQuery;
        }
        ++round;
    }

    // Sums of the per-query medians: over all, by scenario bucket. And the nodes each search
    // expands, the engine's and the reference's (untimed): the engine's straight-line heuristic
    // expands more than the octile one.
    std::array<double, SearchKinds> total{};
    std::map<long, std::array<double, SearchKinds>> buckets;
    std::map<long, std::size_t> bucketQueries;
    std::map<long, std::array<double, 2>> bucketExpanded;
    for (std::size_t i = 0; i < c.scenarios.size(); ++i) {
        const Scenario& s = c.scenarios[i];
        const long bucket = static_cast<long>(s.optimal / 4.0);
        ++bucketQueries[bucket];
        std::size_t expanded = 0;
        GridSearchPerQuery::GetPath(graph, CellCentre(s.startX, s.startY), CellCentre(s.goalX, s.goalY), &expanded);
        searches.kept.ShortestPath(s.startX, s.startY, s.goalX, s.goalY);
        bucketExpanded[bucket][0] += static_cast<double>(expanded);
        bucketExpanded[bucket][1] += static_cast<double>(searches.kept.Expanded());
        for (int k = 0; k < SearchKinds; ++k) {
            const double median = Median(seconds[i][k]);
            total[k] += median;
            buckets[bucket][k] += median;
        }
    }
    // The worst bucket of the engine's and the per-query search over each reference: [search][reference].
    const auto column = [](SearchKind search, SearchKind reference) { return (search == Engine ? 0 : 2) + (reference == Reference ? 0 : 1); };
    std::array<double, 4> worst{};
    std::array<long, 4> worstBucket{};
    for (const auto& [bucket, times] : buckets)
        for (const SearchKind k : {Engine, PerQuery})
            for (const SearchKind r : {Reference, ReferenceKept})
                if (times[k] / times[r] > worst[column(k, r)]) worst[column(k, r)] = times[k] / times[r], worstBucket[column(k, r)] = bucket;

    // The table: the buckets in eight groups of path length.
    const long lastBucket = buckets.empty() ? 0 : buckets.rbegin()->first;
    const long perGroup = lastBucket / 8 + 1;
    std::printf("%s: time over the references by path length (sums of per-query medians of %d rounds)\n", name, round);
    std::printf("  %-13s %7s %13s %10s %14s %11s %9s %12s\n", "length", "queries", "per_query/ref", "engine/ref",
                "per_query/kept", "engine/kept", "kept us/q", "expanded/ref");
    for (long group = 0; group * perGroup <= lastBucket; ++group) {
        std::array<double, SearchKinds> sum{};
        std::array<double, 2> expanded{};
        std::size_t queries = 0;
        for (long b = group * perGroup; b < (group + 1) * perGroup; ++b) {
            if (!buckets.count(b)) continue;
            for (int k = 0; k < SearchKinds; ++k) sum[k] += buckets[b][k];
            for (int k = 0; k < 2; ++k) expanded[k] += bucketExpanded[b][k];
            queries += bucketQueries[b];
        }
        if (queries == 0) continue;
        std::printf("  %5ld..%-6ld %7zu %13.2f %10.2f %14.2f %11.2f %9.1f %12.2f\n", group * perGroup * 4, (group + 1) * perGroup * 4,
                    queries, sum[PerQuery] / sum[Reference], sum[Engine] / sum[Reference], sum[PerQuery] / sum[ReferenceKept],
                    sum[Engine] / sum[ReferenceKept], sum[ReferenceKept] * 1e6 / static_cast<double>(queries), expanded[0] / expanded[1]);
    }
    for (const SearchKind k : {PerQuery, Engine})
        for (const SearchKind r : {Reference, ReferenceKept})
            std::printf("  worst bucket %s/%s: lengths %ld..%ld, %.2f (expanded/ref %.2f)\n", SearchKindNames[k], SearchKindNames[r],
                        worstBucket[column(k, r)] * 4, worstBucket[column(k, r)] * 4 + 4, worst[column(k, r)],
                        bucketExpanded[worstBucket[column(k, r)]][0] / bucketExpanded[worstBucket[column(k, r)]][1]);

    state.counters["queries"] = static_cast<double>(c.scenarios.size());
    // Paths whose length differs from the scenario's optimal one, and paths unlike those of the
    // per-query search (over all iterations): both 0.
    state.counters["non_optimal"] = static_cast<double>(nonOptimal);
    state.counters["unlike_per_query"] = static_cast<double>(unlikePerQuery);
    state.counters["engine_over_ref"] = total[Engine] / total[Reference];
    state.counters["engine_over_ref_worst_bucket"] = worst[column(Engine, Reference)];
    state.counters["per_query_over_ref"] = total[PerQuery] / total[Reference];
    state.counters["per_query_over_ref_worst_bucket"] = worst[column(PerQuery, Reference)];
    state.counters["engine_over_kept"] = total[Engine] / total[ReferenceKept];
    state.counters["engine_over_kept_worst_bucket"] = worst[column(Engine, ReferenceKept)];
    state.counters["per_query_over_kept"] = total[PerQuery] / total[ReferenceKept];
    state.counters["per_query_over_kept_worst_bucket"] = worst[column(PerQuery, ReferenceKept)];
    state.counters["engine_over_per_query"] = total[Engine] / total[PerQuery];
}

// One-step queries: from the start of every 16th scenario to its neighbour on the right, when that
// is a node. Per iteration each search runs all of them as one timed batch, the searches
// interleaved; medians over the iterations. Counters: microseconds per query of each search, and
// the engine's and the per-query search's over each reference.
void BM_OneStepQuery(benchmark::State& state, const char* name) {
    if (!MapPresent(state, name)) return;
    const MapCase& c = Case(name);
    const GridGraph graph = GraphOf(c.map, c.seedCell);
    MapSearches searches{c, graph};
    std::vector<Scenario> steps;
    for (std::size_t i = 0; i < c.scenarios.size(); i += 16) {
        Scenario s = c.scenarios[i];
        s.goalX = s.startX + 1;
        s.goalY = s.startY;
        if (IsNodeCell(graph, CellCentre(s.goalX, s.goalY))) steps.push_back(s);
    }
    std::array<std::vector<double>, SearchKinds> seconds;
    std::vector<Vector2> path;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < SearchKinds; ++k) {
            const SearchKind kind = KindInRound(round, k);
            seconds[kind].push_back(SecondsOf([&] {
                for (const Scenario& s : steps) searches.Run(kind, s, path);
            }));
        }
        ++round;
    }
    const double microsPerQuery = 1e6 / static_cast<double>(steps.size());
    state.counters["queries"] = static_cast<double>(steps.size());
    state.counters["engine_us"] = Median(seconds[Engine]) * microsPerQuery;
    state.counters["per_query_us"] = Median(seconds[PerQuery]) * microsPerQuery;
    state.counters["ref_us"] = Median(seconds[Reference]) * microsPerQuery;
    state.counters["kept_us"] = Median(seconds[ReferenceKept]) * microsPerQuery;
    state.counters["engine_over_ref"] = Median(seconds[Engine]) / Median(seconds[Reference]);
    state.counters["per_query_over_ref"] = Median(seconds[PerQuery]) / Median(seconds[Reference]);
    state.counters["engine_over_kept"] = Median(seconds[Engine]) / Median(seconds[ReferenceKept]);
    state.counters["per_query_over_kept"] = Median(seconds[PerQuery]) / Median(seconds[ReferenceKept]);
}

BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, arena2, "arena2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, den520d, "den520d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromCells, brc202d, "brc202d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromColliders, arena2, "arena2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromColliders, den520d, "den520d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridGraphBuildFromColliders, brc202d, "brc202d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathQueries, arena2, "arena2")->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_PathQueries, den520d, "den520d")->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_PathQueries, brc202d, "brc202d")->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_OneStepQuery, arena2, "arena2")->Unit(benchmark::kMillisecond)->Iterations(101);
BENCHMARK_CAPTURE(BM_OneStepQuery, den520d, "den520d")->Unit(benchmark::kMillisecond)->Iterations(101);
BENCHMARK_CAPTURE(BM_OneStepQuery, brc202d, "brc202d")->Unit(benchmark::kMillisecond)->Iterations(101);

} // namespace
