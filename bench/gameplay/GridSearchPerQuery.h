#pragma once
// GridGraph's path query with a record per node of the graph allocated and filled by every query, and
// edges read from the nodes' own lists: the pathfinding benchmark's per-query search, the plain form
// of the engine's, whose records live in a scratch kept between queries. It gives the engine's paths
// and takes the same PathfindingRandom draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "gameplay/GridGraph.h"

namespace GridSearchPerQuery {

struct NodeRecord {
    float g = std::numeric_limits<float>::infinity();
    std::uint32_t cameFrom = std::numeric_limits<std::uint32_t>::max();
};

// std::push_heap and std::pop_heap keep the entry that OpenSetLess orders first on top.
struct OpenSetHeapOrder {
    bool operator()(const GridGraph::OpenSetEntry& a, const GridGraph::OpenSetEntry& b) const {
        return GridGraph::OpenSetLess(b, a);
    }
};

inline bool AStar(const GridGraph& graph, std::vector<std::size_t>& path, std::size_t start, std::size_t goal,
                  float heuristicScale, std::size_t* expansions = nullptr) {
    constexpr std::uint32_t noNode = std::numeric_limits<std::uint32_t>::max();
    const std::vector<GridGraphNode>& nodes = graph.nodes;
    path.clear();
    if (start >= nodes.size() || goal >= nodes.size()) return false;
    const Vector2 target = nodes[goal].position;
    const auto h = [&](std::size_t n) {
        const float dx = target.x - nodes[n].position.x, dy = target.y - nodes[n].position.y;
        return std::sqrt(dx * dx + dy * dy) * heuristicScale;
    };
    std::vector<NodeRecord> records(nodes.size());
    std::vector<GridGraph::OpenSetEntry> open;
    records[start] = {0.0f, noNode};
    open.push_back({h(start), 0.0f, static_cast<std::uint32_t>(start)});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), OpenSetHeapOrder{});
        const GridGraph::OpenSetEntry w = open.back();
        open.pop_back();
        if (w.g != records[w.node].g) continue;
        if (w.node == goal) {
            for (std::uint32_t n = w.node; n != noNode; n = records[n].cameFrom) path.push_back(n);
            return true;
        }
        const std::vector<GridGraphEdge>& edges = nodes[w.node].edges;
        const std::size_t draw = static_cast<std::size_t>(PathfindingRandom.Draw());
        if (expansions) ++*expansions;
        const std::size_t degree = edges.size();
        const auto relax = [&](const GridGraphEdge& edge) {
            const float g = w.g + edge.cost;
            NodeRecord& record = records[edge.neighbour];
            if (!(g < record.g)) return;
            record = {g, w.node};
            open.push_back({h(edge.neighbour) + g, g, static_cast<std::uint32_t>(edge.neighbour)});
            std::push_heap(open.begin(), open.end(), OpenSetHeapOrder{});
        };
        const std::size_t first = degree ? draw % degree : 0;
        for (std::size_t i = first; i < degree; ++i) relax(edges[i]);
        for (std::size_t i = 0; i < first; ++i) relax(edges[i]);
    }
    return false;
}

inline std::vector<Vector2> GetPath(const GridGraph& graph, Vector2 from, Vector2 to, std::size_t* expansions = nullptr) {
    const std::size_t start = graph.GetNodeIndex(from), goal = graph.GetNodeIndex(to);
    if (start == GridGraph::NoNode || goal == GridGraph::NoNode) return {};
    std::vector<std::size_t> trail;
    if (!AStar(graph, trail, start, goal, 1.0f / graph.cellSize, expansions)) return {};
    std::vector<Vector2> points;
    points.reserve(trail.size());
    for (auto it = trail.rbegin(); it != trail.rend(); ++it) points.push_back(graph.nodes[*it].position);
    return points;
}

} // namespace GridSearchPerQuery
