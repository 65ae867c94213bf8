// A* over GridGraph: the open set's order, the path it returns, its random edge offset, and the
// optimality of its paths against the reference search on generated grids.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/GridGraph.h"
#include "support/GridMaps.h"

namespace {

using GridMaps::GridMap;
using GridMaps::GraphOf;

// How many values of PathfindingRandom the query takes (-1 for more than `limit`).
int DrawsTakenBy(const std::function<void()>& query, int limit = 20000) {
    std::mt19937 replay = PathfindingRandom.engine;
    query();
    for (int draws = 0; draws <= limit; ++draws, replay.discard(1))
        if (replay == PathfindingRandom.engine) return draws;
    return -1;
}

// A* as the open set is described: an ordered set by OpenSetLess, a node taken out of it when a
// strictly cheaper way to it is found and put back with its new record, the edges of an expanded
// node walked from a random offset. The nodes from the goal back to the start (empty when none),
// and the number of expansions.
std::pair<std::vector<std::size_t>, int> OpenSetAStar(const GridGraph& graph, std::size_t start, std::size_t goal,
                                                      float heuristicScale) {
    struct Record { std::size_t cameFrom; float g, f; };
    const auto less = [](const GridGraph::OpenSetEntry& a, const GridGraph::OpenSetEntry& b) { return GridGraph::OpenSetLess(a, b); };
    std::set<GridGraph::OpenSetEntry, decltype(less)> open(less);
    std::map<std::size_t, Record> records;
    const auto h = [&](std::size_t n) {
        const Vector2 d{graph.nodes[goal].position.x - graph.nodes[n].position.x,
                        graph.nodes[goal].position.y - graph.nodes[n].position.y};
        return std::sqrt(d.x * d.x + d.y * d.y) * heuristicScale;
    };
    const auto entryOf = [&](std::size_t n) {
        return GridGraph::OpenSetEntry{records[n].f, records[n].g, static_cast<std::uint32_t>(n)};
    };
    std::mt19937 offsets(7);
    int expansions = 0;
    records[start] = {GridGraph::NoNode, 0.0f, h(start)};
    open.insert(entryOf(start));
    while (!open.empty()) {
        const std::size_t w = open.begin()->node;
        if (w == goal) {
            std::vector<std::size_t> path;
            for (std::size_t n = goal; n != GridGraph::NoNode; n = records[n].cameFrom) path.push_back(n);
            return {path, expansions};
        }
        open.erase(open.begin());
        ++expansions;
        const std::vector<GridGraphEdge>& edges = graph.nodes[w].edges;
        const std::size_t k = offsets() % 8;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const GridGraphEdge& edge = edges[(k + i) % edges.size()];
            const float g = records[w].g + edge.cost;
            const auto known = records.find(edge.neighbour);
            if (known != records.end() && !(g < known->second.g)) continue;
            if (known != records.end()) open.erase(entryOf(edge.neighbour));
            records[edge.neighbour] = {w, g, h(edge.neighbour) + g};
            open.insert(entryOf(edge.neighbour));
        }
    }
    return {{}, expansions};
}

TEST(GridGraphSearch, OpenSetOrdersByFThenDeeperGThenIndex) {
    using E = GridGraph::OpenSetEntry;
    struct Case { E a, b; bool less; };
    const Case cases[] = {
        {{1.0f, 0.0f, 5}, {2.0f, 0.0f, 1}, true},
        {{2.0f, 0.0f, 1}, {1.0f, 0.0f, 5}, false},
        {{3.0f, 2.0f, 5}, {3.0f, 1.0f, 1}, true},   // equal f: the larger g first
        {{3.0f, 1.0f, 1}, {3.0f, 2.0f, 5}, false},
        {{3.0f, 2.0f, 1}, {3.0f, 2.0f, 5}, true},   // equal f and g: the lower index first
        {{3.0f, 2.0f, 5}, {3.0f, 2.0f, 1}, false},
        {{3.0f, 2.0f, 5}, {3.0f, 2.0f, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(GridGraph::OpenSetLess(c.a, c.b), c.less) << c.a.f << "," << c.a.g << "," << c.a.node;
}

TEST(GridGraphSearch, AStarListsTheNodesFromTheGoalBackToTheStart) {
    const GridMap map{4, 1, {0, 0, 0, 0}};
    const GridGraph graph = GraphOf(map, 0);
    std::vector<std::size_t> path{99};
    ASSERT_TRUE(graph.AStar(path, 0, 3, 1.0f));
    EXPECT_EQ(path, (std::vector<std::size_t>{3, 2, 1, 0}));
    ASSERT_TRUE(graph.AStar(path, 2, 2, 1.0f));
    EXPECT_EQ(path, (std::vector<std::size_t>{2}));
    EXPECT_FALSE(graph.AStar(path, 0, 4, 1.0f));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(graph.AStar(path, GridGraph::NoNode, 0, 1.0f));
}

TEST(GridGraphSearch, PathsRunFromCentreToCentre) {
    const GridMap map{3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}};
    const GridGraph graph = GraphOf(map, 0, 2.0f, {-3.0f, -3.0f});
    struct Case { Vector2 from, to; std::vector<Vector2> path; };
    const Case cases[] = {
        {{-2.9f, -2.9f}, {2.9f, -2.1f}, {{-2, -2}, {0, -2}, {2, -2}}},
        {{-2.0f, -2.0f}, {-1.1f, -1.1f}, {{-2, -2}}},  // one node: its position alone
        {{0.0f, 0.0f}, {0.0f, 0.0f}, {{2, 0}}},         // the blocked middle maps to a nearest node
        {{-3.1f, 0.0f}, {0.0f, 0.0f}, {}},              // off the grid
        {{0.0f, 0.0f}, {0.0f, 3.1f}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Vector2> path = graph.GetPath(c.from, c.to);
        ASSERT_EQ(path.size(), c.path.size()) << c.from.x << "," << c.from.y;
        for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], c.path[i]) << i;
    }
}

// The open set's order is total, so which edge a node's expansion walks first changes no record:
// the same query gives the same path whatever the draws, while each expansion still takes one.
TEST(GridGraphSearch, EachExpansionDrawsOneOffsetAndPathsRepeat) {
    const GridMap open{6, 6, std::vector<std::uint8_t>(36, 0)};
    const GridGraph graph = GraphOf(open, 0);
    const auto query = [&](Vector2 from, Vector2 to) { return [&graph, from, to] { graph.GetPath(from, to); }; };
    EXPECT_EQ(DrawsTakenBy(query(GridMaps::CellCentre(2, 2), GridMaps::CellCentre(2, 2))), 0);  // the start is the goal
    EXPECT_EQ(DrawsTakenBy(query(GridMaps::CellCentre(2, 2), GridMaps::CellCentre(3, 2))), 1);  // the start's expansion
    EXPECT_GT(DrawsTakenBy(query(GridMaps::CellCentre(0, 0), GridMaps::CellCentre(5, 3))), 1);

    const std::vector<Vector2> first = graph.GetPath(GridMaps::CellCentre(0, 0), GridMaps::CellCentre(5, 3));
    EXPECT_NEAR(GridMaps::CheckedLength(open, first, 1.0f, {}), 2.0 + 3.0 * std::sqrt(2.0), 1e-9);
    for (int i = 0; i < 16; ++i) {
        const std::vector<Vector2> again = graph.GetPath(GridMaps::CellCentre(0, 0), GridMaps::CellCentre(5, 3));
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t k = 0; k < again.size(); ++k) EXPECT_EQ(again[k], first[k]);
    }
}

// The search expands the nodes the open set's order gives, one draw each, and returns the path
// that order leads to among the many of equal cost, on open and on blocked grids.
TEST(GridGraphSearch, FollowsTheOpenSetOrderExactly) {
    struct Case { std::size_t width, height; double blockedShare; std::uint32_t seed; float cellSize; };
    const Case cases[] = {
        {12, 9, 0.0, 1, 1.0f}, {30, 20, 0.1, 2, 1.0f}, {25, 25, 0.3, 3, 0.5f}, {40, 12, 0.2, 4, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " seed " + std::to_string(c.seed));
        const GridMap map = GridMaps::RandomGrid(c.width, c.height, c.blockedShare, c.seed);
        const GridGraph graph = GraphOf(map, GridMaps::LargestRegionCell(map).first, c.cellSize);
        std::mt19937 pick(c.seed);
        std::uniform_int_distribution<std::size_t> anyNode(0, graph.nodes.size() - 1);
        for (int query = 0; query < 40; ++query) {
            const std::size_t start = anyNode(pick), goal = query % 8 == 0 ? start : anyNode(pick);
            const auto [expected, expansions] = OpenSetAStar(graph, start, goal, 1.0f / c.cellSize);
            std::vector<std::size_t> path;
            EXPECT_EQ(DrawsTakenBy([&] { graph.AStar(path, start, goal, 1.0f / c.cellSize); }), expansions) << query;
            EXPECT_EQ(path, expected) << query;
        }
    }
}

TEST(GridGraphSearch, PathsAreShortestOnGeneratedGrids) {
    struct Case {
        std::size_t width, height;
        double blockedShare;
        std::uint32_t seed;
        float cellSize;
        Vector2 origin;
    };
    const Case cases[] = {
        {12, 9, 0.0, 1, 1.0f, {0.0f, 0.0f}},
        {30, 20, 0.15, 2, 1.0f, {0.0f, 0.0f}},
        {40, 40, 0.3, 3, 0.5f, {-7.25f, 3.0f}},
        {64, 48, 0.25, 4, 2.5f, {100.0f, -40.0f}},
        {50, 30, 0.38, 5, 1.0f, {-25.0f, -15.0f}},
        {1, 40, 0.05, 6, 1.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " seed " + std::to_string(c.seed));
        const GridMap map = GridMaps::RandomGrid(c.width, c.height, c.blockedShare, c.seed);
        const auto [seedCell, regionSize] = GridMaps::LargestRegionCell(map);
        const GridGraph graph = GraphOf(map, seedCell, c.cellSize, c.origin);
        ASSERT_EQ(graph.nodes.size(), regionSize);

        std::mt19937 pick(c.seed);
        std::uniform_int_distribution<std::size_t> anyNode(0, graph.nodes.size() - 1);
        for (int query = 0; query < 60; ++query) {
            const Vector2 from = graph.nodes[anyNode(pick)].position, to = graph.nodes[anyNode(pick)].position;
            const std::vector<Vector2> path = graph.GetPath(from, to);
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front(), from);
            EXPECT_EQ(path.back(), to);
            const auto cell = [&](float v, float o) { return static_cast<long>(std::floor((v - o) / c.cellSize)); };
            const double reference = GridMaps::ReferenceShortestPath(map, cell(from.x, c.origin.x), cell(from.y, c.origin.y),
                                                                     cell(to.x, c.origin.x), cell(to.y, c.origin.y));
            EXPECT_NEAR(GridMaps::CheckedLength(map, path, c.cellSize, c.origin), reference, 1e-4);
        }
    }
}

} // namespace
