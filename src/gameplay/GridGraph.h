#pragma once
// Grid pathfinding: a uniform grid laid over a rectangle of the 2D world, whose free cells reachable
// from a seed become nodes joined to their eight neighbours, and A* paths between those nodes.
//
// Cells are indexed x + W * y, x counted from gridMin.x rightwards and y from gridMin.y upwards. A
// cell becomes a node exactly when a fill over side neighbours from the seed cell reaches it through
// unblocked cells. After the build every cell maps to a node (its own, or a nearest one in side steps),
// unless the graph has no nodes; then every cell maps to NoNode.
//
// The graph is a snapshot of the blocking at build time. Grid sizes are checked where they enter:
// a non-finite or non-positive cell size or span, or more than Limits::PathfindingMaxCells cells,
// gives a graph without cells (and a warning), on which every position is off the grid.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/Vector.h"

struct GridGraphEdge {
    std::size_t neighbour = 0;
    float cost = 1.0f;  // 1 to a side neighbour, sqrt(2) to a corner neighbour
};

struct GridGraphNode {
    Vector2 position;  // the cell's centre
    // In the order below, left, down-left, up-left, above, down-right, right, up-right (those that exist).
    std::vector<GridGraphEdge> edges;
};

class GridGraph {
public:
    static constexpr std::size_t NoNode = static_cast<std::size_t>(-1);
    static constexpr float DiagonalCost = 1.4142135f;

    // One flag per cell, by cell index; nonzero = set.
    using CellFlags = std::vector<std::uint8_t>;
    // Whether the cell (x, y) of the laid-out grid is blocked.
    using CellTest = std::function<bool(std::size_t x, std::size_t y)>;

    // One entry of the A* open set: a node with the cost from the start (g) and g plus the heuristic
    // (f). Node indices fit 32 bits: a graph has at most Limits::PathfindingMaxCells nodes.
    struct OpenSetEntry {
        float f = 0.0f;
        float g = 0.0f;
        std::uint32_t node = 0;
    };

    // Lays the grid over the rectangle [min, max] with square cells of cellSize, blocks the cells whose
    // centre probe touches a collider of the physics world (FindBlockedCells with probes of the cell
    // size, at least 1.1), and builds the graph from the seed's cell.
    GridGraph(Vector2 seed, Vector2 min, Vector2 max, float cellSize);
    // The same with the cells `isBlocked` names (asked once per cell) blocked instead.
    GridGraph(Vector2 seed, Vector2 min, Vector2 max, float cellSize, const CellTest& isBlocked);

    // The node of the cell holding the position (for a blocked or unreached cell, the node of a
    // nearest reached cell); NoNode off the grid (also for non-finite positions) or without nodes.
    std::size_t GetNodeIndex(Vector2 position) const;
    // The centres of the path's nodes from the node of `from` to the node of `to`, both included;
    // empty when either is off the graph or no path joins them.
    std::vector<Vector2> GetPath(Vector2 from, Vector2 to) const;
    // A* from start to goal with h(n) = |position(goal) - position(n)| * heuristicScale. On success
    // `path` holds the node indices from the goal back to the start. Draws one value of
    // PathfindingRandom per expanded node: the edge list of that node is walked from that offset.
    // A query's cost follows the nodes it reaches, not the graph's size: the node records live in a
    // scratch of the calling thread, kept between queries and stamped per query. Queries from
    // several threads share only PathfindingRandom (so they must not run at the same time).
    bool AStar(std::vector<std::size_t>& path, std::size_t start, std::size_t goal, float heuristicScale) const;
    // The open set's order: f ascending, then g descending (the deeper node first), then node index.
    static bool OpenSetLess(const OpenSetEntry& a, const OpenSetEntry& b) {
        if (a.f != b.f) return a.f < b.f;
        if (a.g != b.g) return a.g > b.g;
        return a.node < b.node;
    }

    // The cells blocked in the physics world: those where a probeSize x probeSize box around the
    // centre overlaps a collider (PhysicsManager::BoxOverlapsAny, whose static shapes are placed
    // first). No cell without a PhysicsManager.
    CellFlags FindBlockedCells(float probeSize) const;
    // The cells a fill over side neighbours reaches from seedCell through unblocked cells; none
    // when the seed cell is blocked.
    static CellFlags FloodFillReachable(const CellFlags& blocked, std::size_t W, std::size_t H, std::size_t seedCell);
    // Gives every cell still at NoNode the node of a nearest node cell in side steps: a fill in
    // layers from `queue` (the node cells in node order), each layer taken from its last entry to its
    // first, each cell passing its node to its left, right, lower and upper neighbours still at NoNode.
    static void FillNearestNodes(std::vector<std::size_t>& cellToNode, std::size_t W, std::size_t H,
                                 std::vector<std::size_t> queue);

    // The centre of cell (x, y).
    Vector2 CellCentre(std::size_t x, std::size_t y) const;

    std::vector<GridGraphNode> nodes;
    std::size_t W = 0;  // cells across
    std::size_t H = 0;  // cells up
    Vector2 gridMin;
    Vector2 gridMax;
    float cellSize = 0.0f;
    // W * H entries: the node of each cell (see GetNodeIndex).
    std::vector<std::size_t> cellToNode;

private:
    // Sets W, H, gridMin, gridMax and cellSize; false (with a warning, leaving a grid without cells)
    // when the seed or the sizes are refused.
    bool LayOut(Vector2 seed, Vector2 min, Vector2 max, float size);
    // Steps after the blocking: the seed cell, reachability, nodes and edges, nearest nodes.
    void Build(Vector2 seed, const CellFlags& blocked);
    std::size_t SeedCell(Vector2 seed) const;
    // Lays `nodes` out for the search, given the cell of each node in node order; called once the
    // edges are complete.
    void LayOutForSearch(const std::vector<std::size_t>& nodeCells);

    // A node as the search reads it, derived from `nodes` when the graph is built: its cell, and its
    // neighbours in the order of its edge list, each as the neighbour's index and, from bit
    // StepShift, the step to it (SearchSteps in GridGraphSearch.cpp).
    struct SearchNode {
        static constexpr unsigned StepShift = 28;
        static constexpr std::uint32_t NodeMask = (std::uint32_t{1} << StepShift) - 1;
        std::uint32_t edges[8];
        std::uint32_t degree;
        std::uint32_t x, y;
    };
    std::vector<SearchNode> searchNodes_;
    // The x of the node centres in each column and the y in each row, as in `nodes`.
    std::vector<float> columnCentres_;
    std::vector<float> rowCentres_;
};

// The graph the C# calls build and query; null until the first build.
extern std::unique_ptr<GridGraph> PathfindingGraph;
// Builds GridGraph(seed, min, max, cellSize) from the physics world and makes it the current graph;
// the previous one is deleted once the new one is in place.
void RebuildPathfindingGraph(Vector2 seed, Vector2 min, Vector2 max, float cellSize);

// The A* edge-offset source: a Mersenne Twister with its default seed, never reseeded, so a run's
// searches are the same in every run while the draws continue across queries within it.
struct PathfindingRandomSource {
    std::mt19937 engine;
    std::uniform_int_distribution<int> offset{0, 7};
    int Draw() { return offset(engine); }
};
extern PathfindingRandomSource PathfindingRandom;
