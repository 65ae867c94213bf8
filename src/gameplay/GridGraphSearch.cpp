// A* over a GridGraph and the path of cell centres it gives.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Limits.h"
#include "gameplay/GridGraph.h"

namespace {

static_assert(Limits::PathfindingMaxCells < std::numeric_limits<std::uint32_t>::max(), "node indices fit 32 bits");

constexpr std::uint32_t NoRecordNode = std::numeric_limits<std::uint32_t>::max();

// A node's best way found so far: g = infinity while the search has not reached it. (Its f lives
// in its open-set entry.)
struct NodeRecord {
    float g = std::numeric_limits<float>::infinity();
    std::uint32_t cameFrom = NoRecordNode;
};

// Heap order: the entry OpenSetLess puts first is on top.
struct OpenSetAfter {
    bool operator()(const GridGraph::OpenSetEntry& a, const GridGraph::OpenSetEntry& b) const {
        return GridGraph::OpenSetLess(b, a);
    }
};

} // namespace

bool GridGraph::OpenSetLess(const OpenSetEntry& a, const OpenSetEntry& b) {
    if (a.f != b.f) return a.f < b.f;
    if (a.g != b.g) return a.g > b.g;
    return a.node < b.node;
}

// The open set is a binary heap in which a node whose record improves gets a new entry; the entry it
// had stays behind with the old g and is dropped when it comes up. A node's entries all differ in g
// (each is strictly cheaper than the last), so the entry whose g equals the record's is the node's
// one live entry, and the heap yields live entries in exactly the open set's order.
bool GridGraph::AStar(std::vector<std::size_t>& path, std::size_t start, std::size_t goal, float heuristicScale) const {
    path.clear();
    if (start >= nodes.size() || goal >= nodes.size()) return false;
    const Vector2 target = nodes[goal].position;
    const auto h = [&](std::size_t n) {
        const float dx = target.x - nodes[n].position.x, dy = target.y - nodes[n].position.y;
        return std::sqrt(dx * dx + dy * dy) * heuristicScale;
    };

    std::vector<NodeRecord> records(nodes.size());
    std::vector<OpenSetEntry> open;
    records[start] = {0.0f, NoRecordNode};
    open.push_back({h(start), 0.0f, static_cast<std::uint32_t>(start)});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), OpenSetAfter{});
        const OpenSetEntry w = open.back();
        open.pop_back();
        if (w.g != records[w.node].g) continue;
        if (w.node == goal) {
            for (std::uint32_t n = w.node; n != NoRecordNode; n = records[n].cameFrom) path.push_back(n);
            return true;
        }
        const std::vector<GridGraphEdge>& edges = nodes[w.node].edges;
        const std::size_t draw = static_cast<std::size_t>(PathfindingRandom.Draw());
        const std::size_t degree = edges.size();
        const auto relax = [&](const GridGraphEdge& edge) {
            const float g = w.g + edge.cost;
            NodeRecord& record = records[edge.neighbour];
            if (!(g < record.g)) return;
            record = {g, w.node};
            open.push_back({h(edge.neighbour) + g, g, static_cast<std::uint32_t>(edge.neighbour)});
            std::push_heap(open.begin(), open.end(), OpenSetAfter{});
        };
        // The edges from position draw mod degree to the end, then from the start.
        const std::size_t first = degree ? draw % degree : 0;
        for (std::size_t i = first; i < degree; ++i) relax(edges[i]);
        for (std::size_t i = 0; i < first; ++i) relax(edges[i]);
    }
    return false;
}

std::vector<Vector2> GridGraph::GetPath(Vector2 from, Vector2 to) const {
    const std::size_t start = GetNodeIndex(from), goal = GetNodeIndex(to);
    if (start == NoNode || goal == NoNode) return {};
    std::vector<std::size_t> trail;
    if (!AStar(trail, start, goal, 1.0f / cellSize)) return {};
    std::vector<Vector2> points;
    points.reserve(trail.size());
    for (auto it = trail.rbegin(); it != trail.rend(); ++it) points.push_back(nodes[*it].position);
    return points;
}
