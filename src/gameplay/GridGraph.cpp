/*
 * Turns a rectangle of the world into a grid of cells and links the cells reachable from a seed
 * point into a graph for path searches. LayOut checks the input and fixes the grid's size, a flood
 * fill finds the reachable cells, and Build then makes nodes and edges for them. Finally each
 * remaining cell is given a nearby node, so a point on an obstacle still maps to a place in the
 * graph. Flat per-cell arrays are indexed as x + W * y throughout.
 */
#include "gameplay/GridGraph.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "core/Limits.h"
#include "core/Log.h"

std::unique_ptr<GridGraph> PathfindingGraph;
PathfindingRandomSource PathfindingRandom;

namespace {

// Cells smaller than this are probed with boxes of this size.
constexpr float MinProbeSize = 1.1f;

// The cell index along one axis of a coordinate already measured in cells from the grid's low side:
// truncated, then clamped to 0..count-1 (so the far border and anything past it fall in the last cell).
std::size_t CellAlong(float cells, std::size_t count) {
    // The negated test also sends NaN to cell 0, and negative values never reach the cast, where
    // they would be undefined. With count 10, 9.7 gives 9 and so does 10.0. The count must be at
    // least 1, or count - 1 wraps.
    if (!(cells >= 1.0f)) return 0;
    if (cells >= static_cast<float>(count)) return count - 1;
    return static_cast<std::size_t>(cells);
}

std::string Text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

void RebuildPathfindingGraph(Vector2 seed, Vector2 min, Vector2 max, float cellSize) {
    // The new graph is complete before the swap, so an exception while building keeps the old one.
    // The old graph is freed on return, which leaves pointers into it dangling. A refused layout
    // still replaces it, with a graph that has no nodes.
    std::unique_ptr<GridGraph> previous = std::make_unique<GridGraph>(seed, min, max, cellSize);
    PathfindingGraph.swap(previous);
}

GridGraph::GridGraph(Vector2 seed, Vector2 min, Vector2 max, float size) {
    if (!LayOut(seed, min, max, size)) return;
    Build(seed, FindBlockedCells(cellSize > MinProbeSize ? cellSize : MinProbeSize));
}

GridGraph::GridGraph(Vector2 seed, Vector2 min, Vector2 max, float size, const CellTest& isBlocked) {
    if (!LayOut(seed, min, max, size)) return;
    CellFlags blocked(W * H, 0);
    for (std::size_t x = 0; x < W; ++x)
        for (std::size_t y = 0; y < H; ++y) blocked[x + W * y] = isBlocked(x, y) ? 1 : 0;
    Build(seed, blocked);
}

bool GridGraph::LayOut(Vector2 seed, Vector2 min, Vector2 max, float size) {
    const auto refuse = [](const std::string& reason) {
        Debug::Warn("Grid graph not built: " + reason);
        return false;
    };
    if (!IsFinite(seed)) return refuse("the seed (" + Text(seed.x) + ", " + Text(seed.y) + ") is not finite");
    if (!IsFinite(min) || !IsFinite(max))
        return refuse("the corners (" + Text(min.x) + ", " + Text(min.y) + ") and (" + Text(max.x) + ", " +
                      Text(max.y) + ") are not finite");
    if (!std::isfinite(size) || !(size > 0.0f))
        return refuse("the cell size " + Text(size) + " is not a positive finite number");
    // The cell counts as the ceiling in single precision; compared before any conversion.
    const float across = std::ceil((max.x - min.x) / size);
    const float up = std::ceil((max.y - min.y) / size);
    // Finite corners can still overflow to infinity when subtracted, and swapped corners give
    // counts of zero or less.
    if (!std::isfinite(across) || !std::isfinite(up) || !(across >= 1.0f) || !(up >= 1.0f))
        return refuse("the rectangle from (" + Text(min.x) + ", " + Text(min.y) + ") to (" + Text(max.x) + ", " +
                      Text(max.y) + ") spans no cell of size " + Text(size));
    // The product is taken in double and checked before the counts become integers, because
    // converting a float that is too large is undefined.
    const double cells = static_cast<double>(across) * static_cast<double>(up);
    if (cells > static_cast<double>(Limits::PathfindingMaxCells))
        return refuse(Text(across) + " x " + Text(up) + " cells exceed the limit of " +
                      std::to_string(Limits::PathfindingMaxCells));

    W = static_cast<std::size_t>(static_cast<double>(across) + 0.1);
    H = static_cast<std::size_t>(static_cast<double>(up) + 0.1);
    cellSize = size;
    const Vector2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    // Rounding up can make the grid larger than the rectangle, and the excess is split evenly
    // around the centre. For x from 0 to 10 and size 3 there are 4 cells, so halfX is 6 and the
    // grid runs from -1 to 11.
    const double halfX = static_cast<double>(W) * 0.5 * size, halfY = static_cast<double>(H) * 0.5 * size;
    gridMin = {static_cast<float>(centre.x - halfX), static_cast<float>(centre.y - halfY)};
    gridMax = {static_cast<float>(centre.x + halfX), static_cast<float>(centre.y + halfY)};
    return true;
}

Vector2 GridGraph::CellCentre(std::size_t x, std::size_t y) const {
    return {(static_cast<float>(x) + 0.5f) * cellSize + gridMin.x, (static_cast<float>(y) + 0.5f) * cellSize + gridMin.y};
}

std::size_t GridGraph::SeedCell(Vector2 seed) const {
    // A seed outside the grid is clamped to a border cell, while GetNodeIndex refuses such a
    // point.
    const std::size_t x = CellAlong((seed.x - gridMin.x) / cellSize, W);
    const std::size_t y = CellAlong((seed.y - gridMin.y) / cellSize, H);
    return x + W * y;
}

void GridGraph::Build(Vector2 seed, const CellFlags& blocked) {
    cellToNode.assign(W * H, NoNode);
    if (cellToNode.empty()) return;
    // When the seed's cell is blocked nothing is reached, so the graph has no nodes and the whole
    // map stays NoNode.
    const CellFlags reached = FloodFillReachable(blocked, W, H, SeedCell(seed));

    std::size_t reachedCount = 0;
    // Flags are 0 or 1, so their sum is the number of nodes to reserve.
    for (const std::uint8_t cell : reached) reachedCount += cell;
    nodes.reserve(reachedCount);
    std::vector<std::size_t> queue;
    queue.reserve(reachedCount);
    const auto nodeAt = [&](std::size_t x, std::size_t y) { return cellToNode[x + W * y]; };
    for (std::size_t x = 0; x < W; ++x) {
        for (std::size_t y = 0; y < H; ++y) {
            const std::size_t cell = x + W * y;
            if (!reached[cell]) continue;
            const std::size_t node = nodes.size();
            cellToNode[cell] = node;
            nodes.push_back({CellCentre(x, y), {}});
            // A node has at most eight edges: one block each, allocated in node order, keeps the
            // edge lists of neighbouring nodes close in memory for the search.
            nodes.back().edges.reserve(8);
            queue.push_back(cell);
            const auto join = [&](std::size_t other, float cost) {
                nodes[node].edges.push_back({other, cost});
                nodes[other].edges.push_back({node, cost});
            };
            // Earlier nodes only: the column to the left and the cells below in this column.
            const std::size_t below = y > 0 ? nodeAt(x, y - 1) : NoNode;
            const std::size_t left = x > 0 ? nodeAt(x - 1, y) : NoNode;
            if (below != NoNode) join(below, 1.0f);
            if (left != NoNode) join(left, 1.0f);
            // A diagonal needs both cells beside it to be nodes as well, so a path cannot cut the
            // corner of an obstacle.
            if (below != NoNode && left != NoNode && nodeAt(x - 1, y - 1) != NoNode) join(nodeAt(x - 1, y - 1), DiagonalCost);
            // The cell above comes later in this column and has no node yet, so its reached flag
            // is tested instead.
            if (left != NoNode && y + 1 < H && nodeAt(x - 1, y + 1) != NoNode && reached[x + W * (y + 1)])
                join(nodeAt(x - 1, y + 1), DiagonalCost);
        }
    }
    LayOutForSearch(queue);
    // This must follow the edge building, which takes any entry other than NoNode as a real node
    // in that cell.
    FillNearestNodes(cellToNode, W, H, std::move(queue));
}

GridGraph::CellFlags GridGraph::FloodFillReachable(const CellFlags& blocked, std::size_t W, std::size_t H,
                                                   std::size_t seedCell) {
    const std::size_t cells = W * H;
    CellFlags reached(cells, 0);
    if (seedCell >= cells || blocked.size() != cells || blocked[seedCell]) return reached;
    std::vector<std::size_t> pending{seedCell};
    reached[seedCell] = 1;
    const auto visit = [&](std::size_t cell) {
        if (blocked[cell] || reached[cell]) return;
        // Marking a cell when it is pushed, not when it is popped, keeps it from being stacked
        // twice.
        reached[cell] = 1;
        pending.push_back(cell);
    };
    while (!pending.empty()) {
        const std::size_t cell = pending.back();
        pending.pop_back();
        const std::size_t x = cell % W, y = cell / W;
        // The column tests stop a step from wrapping into another row: with W 4, cell 4 is x 0, y
        // 1, and cell 3 is the far end of row 0.
        if (x > 0) visit(cell - 1);
        if (x + 1 < W) visit(cell + 1);
        if (y > 0) visit(cell - W);
        if (y + 1 < H) visit(cell + W);
    }
    return reached;
}

void GridGraph::FillNearestNodes(std::vector<std::size_t>& cellToNode, std::size_t W, std::size_t H,
                                 std::vector<std::size_t> queue) {
    if (cellToNode.size() != W * H) return;
    std::vector<std::size_t> next;
    // Each wave is one step further from the starting cells and crosses blocked cells freely, so a
    // cell gets a node that is nearest in horizontal and vertical steps. The starting cells must
    // already have their nodes.
    while (!queue.empty()) {
        next.clear();
        const auto pass = [&](std::size_t to, std::size_t node) {
            if (cellToNode[to] != NoNode) return;
            cellToNode[to] = node;
            next.push_back(to);
        };
        // Going backwards decides ties. In a row of five cells with nodes in 0 and 4, the first
        // wave queues 3 then 1, so 1 is handled first and cell 2 takes the node of cell 0.
        for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
            const std::size_t cell = *it, node = cellToNode[cell];
            const std::size_t x = cell % W, y = cell / W;
            if (x > 0) pass(cell - 1, node);
            if (x + 1 < W) pass(cell + 1, node);
            if (y > 0) pass(cell - W, node);
            if (y + 1 < H) pass(cell + W, node);
        }
        queue.swap(next);
    }
}

std::size_t GridGraph::GetNodeIndex(Vector2 p) const {
    if (cellToNode.empty() || !IsFinite(p)) return NoNode;
    // Both borders count as inside; a point exactly on gridMax falls in the last cell.
    if (p.x < gridMin.x || p.x > gridMax.x || p.y < gridMin.y || p.y > gridMax.y) return NoNode;
    const std::size_t x = CellAlong((p.x - gridMin.x) / cellSize, W);
    const std::size_t y = CellAlong((p.y - gridMin.y) / cellSize, H);
    // For a blocked or unreached cell this is the node spread to it by FillNearestNodes, so the
    // node's own cell may lie elsewhere.
    return cellToNode[x + W * y];
}
