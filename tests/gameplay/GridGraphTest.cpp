// Building a GridGraph on cells blocked directly: layout, reachability, nodes and edges, nearest
// nodes and the position-to-node lookup, and the sizes it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Limits.h"
#include "gameplay/GridGraph.h"
#include "support/LogCapture.h"
#include "support/NonFinite.h"

namespace {

constexpr std::size_t NoNode = GridGraph::NoNode;
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();

// A graph of cells of size 1 from (0, 0), drawn as rows of '.' (free) and '#' (blocked), the top
// row (highest y) first.
GridGraph FromPicture(const std::vector<std::string>& rows, Vector2 seed) {
    // The width comes from the first row, so the picture needs at least one row, and every row
    // must be as long as the first.
    const std::size_t height = rows.size(), width = rows.front().size();
    // Row 0 of the picture is the top of the grid, so y is turned over: with three rows, y = 0
    // reads rows[2]. The predicate holds rows and height by reference and must not be called once
    // this function has returned.
    return GridGraph(seed, {0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}, 1.0f,
                     [&](std::size_t x, std::size_t y) { return rows[height - 1 - y][x] == '#'; });
}

GridGraph AllFree(Vector2 seed, Vector2 min, Vector2 max, float cellSize) {
    // With no cell blocked, every cell can be reached from a seed in the grid, so callers can
    // expect W * H nodes.
    return GridGraph(seed, min, max, cellSize, [](std::size_t, std::size_t) { return false; });
}

// Centre of the cell in column x and row y, valid only for cells of size 1 laid from (0, 0), as
// FromPicture makes them: Centre(2, 1) is (2.5, 1.5).
Vector2 Centre(float x, float y) { return {x + 0.5f, y + 0.5f}; }

TEST(GridGraphLayout, CellsCoverTheRectangleCentredOnIt) {
    struct Case {
        Vector2 min, max;
        float cellSize;
        std::size_t W, H;
        Vector2 gridMin, gridMax;
    };
    // The count is rounded up and the excess split between both sides. In the last row one cell of
    // size 3 covers a span of 1, leaving 2 over, so the grid runs from -1 to 2 on each axis.
    const Case cases[] = {
        // 10.5 cells across become 11, reaching a quarter cell beyond each side.
        {{0.0f, 0.0f}, {10.5f, 1.0f}, 1.0f, 11, 1, {-0.25f, 0.0f}, {10.75f, 1.0f}},
        {{0.0f, 0.0f}, {4.0f, 2.0f}, 0.5f, 8, 4, {0.0f, 0.0f}, {4.0f, 2.0f}},
        {{-3.0f, -1.0f}, {3.0f, 1.0f}, 2.0f, 3, 1, {-3.0f, -1.0f}, {3.0f, 1.0f}},
        {{0.0f, 0.0f}, {1.0f, 1.0f}, 3.0f, 1, 1, {-1.0f, -1.0f}, {2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        // The seed is the rectangle's own corner, which lies in the grid because the grid covers
        // at least the rectangle.
        const GridGraph graph = AllFree(c.min, c.min, c.max, c.cellSize);
        EXPECT_EQ(graph.W, c.W);
        EXPECT_EQ(graph.H, c.H);
        EXPECT_EQ(graph.gridMin, c.gridMin);
        EXPECT_EQ(graph.gridMax, c.gridMax);
        EXPECT_EQ(graph.cellToNode.size(), c.W * c.H);
        EXPECT_EQ(graph.nodes.size(), c.W * c.H);  // every cell free and reached
    }
}

TEST(GridGraphLayout, RefusedSizesGiveAGraphWithoutCellsAndAWarning) {
    struct Case {
        const char* name;
        Vector2 seed, min, max;
        float cellSize;
        const char* reason;
    };
    // Each row breaks one rule, so the reason shows which check refused it. The overflowing span
    // has finite corners, yet 3e38 - (-3e38) = 6e38 is beyond the largest float, about 3.4e38.
    // 2048 x 1024 cells are twice the limit. The last row asks for about 1e33 cells a side, more
    // than a 64-bit integer can hold, so it can only be refused before the counts become integers.
    const Case cases[] = {
        {"zero cell size", {0, 0}, {0, 0}, {4, 4}, 0.0f, "cell size"},
        {"negative cell size", {0, 0}, {0, 0}, {4, 4}, -1.0f, "cell size"},
        {"kNaN cell size", {0, 0}, {0, 0}, {4, 4}, Nan, "cell size"},
        {"infinite cell size", {0, 0}, {0, 0}, {4, 4}, kInf, "cell size"},
        {"no width", {0, 0}, {2, 0}, {2, 4}, 1.0f, "spans no cell"},
        {"no height", {0, 0}, {0, 3}, {4, 3}, 1.0f, "spans no cell"},
        {"max left of min", {0, 0}, {4, 0}, {-4, 4}, 1.0f, "spans no cell"},
        {"max below min", {0, 0}, {0, 4}, {4, -40}, 1.0f, "spans no cell"},
        {"kNaN corner", {0, 0}, {Nan, 0}, {4, 4}, 1.0f, "not finite"},
        {"infinite corner", {0, 0}, {0, 0}, {4, kInf}, 1.0f, "not finite"},
        {"span overflowing to infinity", {0, 0}, {-3e38f, 0}, {3e38f, 4}, 1.0f, "spans no cell"},
        {"kNaN seed", {Nan, 0}, {0, 0}, {4, 4}, 1.0f, "seed"},
        {"over the cell limit", {0, 0}, {0, 0}, {2048, 1024}, 1.0f, "exceed the limit"},
        {"far over the cell limit", {0, 0}, {0, 0}, {1e30f, 1e30f}, 1e-3f, "exceed the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row and before the graph, so that the single line expected below can
        // only come from this construction.
        LogCapture log;
        const GridGraph graph = AllFree(c.seed, c.min, c.max, c.cellSize);
        EXPECT_EQ(graph.W, 0u);
        EXPECT_EQ(graph.H, 0u);
        EXPECT_TRUE(graph.nodes.empty());
        EXPECT_TRUE(graph.cellToNode.empty());
        // Queries on a refused graph must still answer: with cellToNode empty there is no entry to
        // read, even for the grid's own corner.
        EXPECT_EQ(graph.GetNodeIndex(graph.gridMin), NoNode);
        EXPECT_TRUE(graph.GetPath(graph.gridMin, graph.gridMax).empty());
        // An ASSERT, because the checks after it read the first line, which does not exist if
        // nothing was logged.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains("Grid graph not built")) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0].text;
    }
}

TEST(GridGraphLayout, TheLimitItselfIsAccepted) {
    LogCapture log;
    // 1024 x 1024 is exactly the limit. The limit counts cells, not nodes, so blocking every cell
    // still tests it without building a million nodes. The seed lies outside the grid, which alone
    // gives no warning.
    const GridGraph graph(Vector2{-1.0f, -1.0f}, {0.0f, 0.0f}, {1024.0f, 1024.0f}, 1.0f,
                          [](std::size_t, std::size_t) { return true; });
    EXPECT_EQ(graph.W * graph.H, Limits::PathfindingMaxCells);
    EXPECT_TRUE(graph.nodes.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GridGraphBuild, NodesAreNumberedByColumnThenRowWithEdgesInTheirFixedOrder) {
    const GridGraph graph = FromPicture({"...", "...", "..."}, {0.0f, 0.0f});
    ASSERT_EQ(graph.nodes.size(), 9u);
    for (std::size_t x = 0; x < 3; ++x)
        for (std::size_t y = 0; y < 3; ++y) {
            // The two numberings differ: cellToNode runs along rows (x + W * y), nodes run up
            // columns (H * x + y). Cell (1, 0) is entry 1 of cellToNode and holds node 3.
            EXPECT_EQ(graph.cellToNode[x + 3 * y], 3 * x + y);
            EXPECT_EQ(graph.nodes[3 * x + y].position, Centre(static_cast<float>(x), static_cast<float>(y)));
        }
    // The middle node (1, 1): below, left, down-left, up-left, above, down-right, right, up-right.
    const float d = GridGraph::DiagonalCost;
    // Neighbours are node numbers, 3 * x + y, so 3 is cell (1, 0) and 7 is cell (2, 1). The loop
    // below compares entry by entry, which makes the order of the edges part of the check.
    const std::vector<std::pair<std::size_t, float>> expected = {{3, 1}, {1, 1}, {0, d}, {2, d},
                                                                 {5, 1}, {6, d}, {7, 1}, {8, d}};
    const std::vector<GridGraphEdge>& edges = graph.nodes[4].edges;
    ASSERT_EQ(edges.size(), expected.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].neighbour, expected[i].first) << i;
        EXPECT_EQ(edges[i].cost, expected[i].second) << i;
    }
    // Every edge has its twin of the same cost.
    for (std::size_t n = 0; n < graph.nodes.size(); ++n)
        for (const GridGraphEdge& e : graph.nodes[n].edges) {
            // Exactly one, so a duplicated edge fails here just as a missing one does.
            int twins = 0;
            for (const GridGraphEdge& back : graph.nodes[e.neighbour].edges) twins += back.neighbour == n && back.cost == e.cost;
            EXPECT_EQ(twins, 1);
        }
}

TEST(GridGraphBuild, NoDiagonalCutsABlockedCorner) {
    struct Case { std::vector<std::string> picture; Vector2 seed; };
    // One blocked cell of four leaves an L of three. The only diagonal between free cells would
    // pass the blocked corner, so every remaining edge must be a side step of cost 1. The last
    // picture blocks the bottom left cell, so its seed moves to (1, 0).
    const Case cases[] = {
        {{".#", ".."}, Centre(0, 0)}, {{"#.", ".."}, Centre(0, 0)}, {{"..", ".#"}, Centre(0, 0)}, {{"..", "#."}, Centre(1, 0)},
    };
    for (const auto& [picture, seed] : cases) {
        const GridGraph graph = FromPicture(picture, seed);
        SCOPED_TRACE(picture[0] + "/" + picture[1]);
        ASSERT_EQ(graph.nodes.size(), 3u);
        for (const GridGraphNode& node : graph.nodes)
            for (const GridGraphEdge& e : node.edges) EXPECT_EQ(e.cost, 1.0f);
    }
}

TEST(GridGraphBuild, ASeedInABlockedCellGivesNoNodes) {
    const GridGraph graph = FromPicture({"...", ".#.", "..."}, {1.5f, 1.5f});
    // Unlike a refused size, the grid is laid out in full here; only its nodes are missing.
    EXPECT_EQ(graph.W, 3u);
    EXPECT_TRUE(graph.nodes.empty());
    // These cells are free, but with no node anywhere there is none nearest to them.
    for (float x : {0.5f, 1.5f, 2.5f}) EXPECT_EQ(graph.GetNodeIndex({x, 0.5f}), NoNode);
    EXPECT_TRUE(graph.GetPath({0.5f, 0.5f}, {2.5f, 2.5f}).empty());
}

TEST(GridGraphBuild, OnlyCellsReachedFromTheSeedBecomeNodes) {
    const std::vector<std::string> picture = {
        ".....",
        ".###.",
        ".#.#.",
        ".###.",
        ".....",
    };
    const GridGraph graph = FromPicture(picture, {0.5f, 0.5f});
    EXPECT_EQ(graph.nodes.size(), 16u);  // the ring; the enclosed centre is free but unreached

    // The enclosed cell and the wall map to ring nodes two and one side steps away.
    const Vector2 centre = graph.nodes[graph.GetNodeIndex(Centre(2, 2))].position;
    // Four ring cells, (0, 2), (4, 2), (2, 0) and (2, 4), are two side steps from the centre. The
    // sum of both offsets accepts any of them, so the check does not depend on how the tie is
    // settled.
    EXPECT_EQ(std::abs(centre.x - 2.5f) + std::abs(centre.y - 2.5f), 2.0f);
    // No tie here: (0, 2) is the only ring cell one side step from (1, 2).
    const Vector2 wall = graph.nodes[graph.GetNodeIndex(Centre(1, 2))].position;
    EXPECT_EQ(wall, Centre(0, 2));

    // A path into the enclosure ends on the ring next to the wall, at a cell centre.
    const std::vector<Vector2> path = graph.GetPath({0.1f, 0.1f}, {2.5f, 2.5f});
    ASSERT_FALSE(path.empty());
    // The path starts at the centre of the start's cell, not at the given point: (0.1, 0.1)
    // becomes (0.5, 0.5).
    EXPECT_EQ(path.front(), Centre(0, 0));
    EXPECT_EQ(path.back(), centre);
}

TEST(GridGraphBuild, ASeedOutsideTheGridStartsFromTheNearestBorderCell) {
    const std::vector<std::string> picture = {"..#", "#.#", "#.."};
    struct Case { Vector2 seed; std::size_t nodes; };
    // Each coordinate is clamped on its own, and the cell it gives is used even when blocked: no
    // free cell is searched for, though (1, 0) is free beside (0, 0). The five free cells hang
    // together, so any free start reaches all five.
    const Case cases[] = {
        {{-5.0f, -5.0f}, 0},    // clamped to (0, 0): blocked
        {{-0.5f, 2.5f}, 5},     // (0, 2)
        {{99.0f, -99.0f}, 5},   // (2, 0)
        {{99.0f, 99.0f}, 0},    // (2, 2): blocked
    };
    for (const Case& c : cases) EXPECT_EQ(FromPicture(picture, c.seed).nodes.size(), c.nodes) << c.seed.x << "," << c.seed.y;
}

TEST(GridGraphLookup, PositionsMapToTheirCellsNode) {
    const GridGraph graph = AllFree({0.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 2.0f}, 1.0f);
    const std::size_t last = graph.nodes.size() - 1;
    struct Case { Vector2 p; std::size_t node; };
    // Nodes are numbered 2 * x + y, so (2.5, 2.0) in cell (2, 1) is node 5. A line between two
    // cells belongs to the higher one: x = 1.0 is column 1. Points outside are not clamped as a
    // seed is. NaN compares false with everything, so a test for being outside does not catch it
    // by itself.
    const Case cases[] = {
        {{0.0f, 0.0f}, 0},
        {{0.99f, 1.99f}, 1},
        {{1.0f, 0.0f}, 2},
        {{4.0f, 2.0f}, last},  // the top and right border fall in the last row and column
        {{4.0f, 0.5f}, last - 1},
        {{2.5f, 2.0f}, 5},
        {{-0.001f, 1.0f}, NoNode},
        {{4.001f, 1.0f}, NoNode},
        {{1.0f, 2.001f}, NoNode},
        {{1.0f, -0.001f}, NoNode},
        {{Nan, 1.0f}, NoNode},
        {{1.0f, Nan}, NoNode},
        {{kInf, 1.0f}, NoNode},
    };
    for (const Case& c : cases) EXPECT_EQ(graph.GetNodeIndex(c.p), c.node) << c.p.x << "," << c.p.y;
}

TEST(GridGraphSteps, FloodFillFollowsSideStepsThroughFreeCells) {
    using Flags = GridGraph::CellFlags;
    struct Case {
        const char* name;
        Flags blocked;
        // The seed is a cell index, x + W * y, not a position.
        std::size_t W, H, seed;
        Flags reached;
    };
    // In the 2 by 3 row, cells 2 and 4 are blocked, so the fill goes from 0 to 1 and then up the
    // right column through 3 and 5. In the 2 by 2 row, cells 0 and 3 touch only at a corner.
    const Case cases[] = {
        {"a wall stops the fill", {0, 1, 0}, 3, 1, 0, {1, 0, 0}},
        {"a blocked seed reaches nothing", {0, 1, 0}, 3, 1, 1, {0, 0, 0}},
        {"a diagonal gap is not crossed", {0, 1, 1, 0}, 2, 2, 0, {1, 0, 0, 0}},
        {"rows are W apart", {0, 0, 1, 0, 1, 0}, 2, 3, 0, {1, 1, 0, 1, 0, 1}},
        {"a seed past the cells reaches nothing", {0, 0}, 2, 1, 2, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridGraph::FloodFillReachable(c.blocked, c.W, c.H, c.seed), c.reached) << c.name;
}

TEST(GridGraphSteps, NearestNodesSpreadInLayersFromTheLastEntryOfEach) {
    using Cells = std::vector<std::size_t>;
    struct Case {
        const char* name;
        Cells cellToNode;
        std::size_t W, H;
        // The cells that already have a node, in the order they were queued; this order settles
        // ties.
        Cells queue;
        Cells result;
    };
    const std::size_t n = NoNode;
    // In the row of five, cell 4 is taken first and gives cell 3 node 1, then cell 0 gives cell 1
    // node 0. The next layer is therefore 3, 1. It is again taken from its end, so cell 1 reaches
    // cell 2 first and gives it node 0.
    const Case cases[] = {
        {"a tie goes to the node taken first: the later one", {0, n, 1}, 3, 1, {0, 2}, {0, 1, 1}},
        {"the same upwards", {0, n, 1}, 1, 3, {0, 2}, {0, 1, 1}},
        {"the next layer keeps the order in which it was filled", {0, n, n, n, 1}, 5, 1, {0, 4}, {0, 0, 0, 1, 1}},
        {"left, right, below, above", {n, n, n, n, 0, n, n, n, n}, 3, 3, {4}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no nodes leave every cell without one", {n, n}, 2, 1, {}, {n, n}},
    };
    for (const Case& c : cases) {
        // A copy, since the nodes are filled in place and the table is const.
        Cells cells = c.cellToNode;
        GridGraph::FillNearestNodes(cells, c.W, c.H, c.queue);
        EXPECT_EQ(cells, c.result) << c.name;
    }
}

} // namespace
