#pragma once
// Grid maps for pathfinding checks: the MovingAI benchmark's ".map" and ".scen" files, random
// grids, and a plain reference search (8-connected, costs 1 and sqrt 2, no corner cutting) in
// double precision. Cells are (x, y) with y the map's row.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Vector.h"
#include "gameplay/GridGraph.h"

namespace GridMaps {

// The folder of the MovingAI maps, as the build found it ("...-NOTFOUND" when it did not).
inline const std::string MovingAiDir = ENGINE_PATHFINDING_DATA_DIR;
inline const char* const MovingAiMapNames[] = {"arena2", "den520d", "brc202d"};

struct GridMap {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> blocked;  // x + width * y

    bool Inside(long x, long y) const {
        return x >= 0 && y >= 0 && static_cast<std::size_t>(x) < width && static_cast<std::size_t>(y) < height;
    }
    bool Free(long x, long y) const {
        return Inside(x, y) && !blocked[static_cast<std::size_t>(x) + width * static_cast<std::size_t>(y)];
    }
};

struct Scenario {
    long startX = 0, startY = 0, goalX = 0, goalY = 0;
    double optimal = 0.0;
    double printedHalfUnit = 0.0;  // half a unit of the optimal length's last printed digit
};

// A ".map" file: "type", "height", "width", "map", then the rows; "." and "G" are free.
inline GridMap LoadMovingAiMap(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    GridMap map;
    std::string word;
    while (in >> word && word != "map") {
        if (word == "height") in >> map.height;
        else if (word == "width") in >> map.width;
    }
    map.blocked.assign(map.width * map.height, 1);
    std::string row;
    std::getline(in, row);
    for (std::size_t y = 0; y < map.height && std::getline(in, row); ++y)
        for (std::size_t x = 0; x < map.width && x < row.size(); ++x)
            map.blocked[x + map.width * y] = row[x] == '.' || row[x] == 'G' ? 0 : 1;
    return map;
}

// A ".scen" file: "version 1", then tab-separated bucket, map, width, height, start x, start y,
// goal x, goal y, optimal length.
inline std::vector<Scenario> LoadMovingAiScenarios(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Scenario> scenarios;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string bucket, mapName, width, height, optimal;
        Scenario s;
        if (!(fields >> bucket >> mapName >> width >> height >> s.startX >> s.startY >> s.goalX >> s.goalY >> optimal))
            continue;
        s.optimal = std::stod(optimal);
        const std::size_t point = optimal.find('.');
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(optimal.size() - point - 1);
        s.printedHalfUnit = 0.5 * std::pow(10.0, -decimals);
        scenarios.push_back(s);
    }
    return scenarios;
}

inline GridMap LoadMovingAi(const std::string& name) { return LoadMovingAiMap(MovingAiDir + "/" + name + ".map"); }
inline std::vector<Scenario> LoadMovingAiScenarios(const char* name) {
    return LoadMovingAiScenarios(MovingAiDir + "/" + std::string(name) + ".map.scen");
}

// A width x height grid whose cells are blocked with the given probability.
inline GridMap RandomGrid(std::size_t width, std::size_t height, double blockedShare, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution block(blockedShare);
    GridMap map{width, height, std::vector<std::uint8_t>(width * height)};
    for (auto& cell : map.blocked) cell = block(random) ? 1 : 0;
    return map;
}

// A free cell of the largest region joined by side steps, and that region's size.
inline std::pair<std::size_t, std::size_t> LargestRegionCell(const GridMap& map) {
    std::vector<std::uint8_t> seen(map.blocked.size(), 0);
    std::size_t bestCell = 0, bestSize = 0;
    for (std::size_t first = 0; first < map.blocked.size(); ++first) {
        if (map.blocked[first] || seen[first]) continue;
        std::vector<std::size_t> pending{first};
        seen[first] = 1;
        std::size_t size = 0;
        while (!pending.empty()) {
            const std::size_t cell = pending.back();
            pending.pop_back();
            ++size;
            const long x = static_cast<long>(cell % map.width), y = static_cast<long>(cell / map.width);
            for (const auto& [dx, dy] : {std::pair{-1L, 0L}, {1L, 0L}, {0L, -1L}, {0L, 1L}}) {
                if (!map.Free(x + dx, y + dy)) continue;
                const std::size_t next = static_cast<std::size_t>(x + dx) + map.width * static_cast<std::size_t>(y + dy);
                if (!seen[next]) {
                    seen[next] = 1;
                    pending.push_back(next);
                }
            }
        }
        if (size > bestSize) bestCell = first, bestSize = size;
    }
    return {bestCell, bestSize};
}

// Whether the step from one cell to the next is an 8-neighbour move without corner cutting.
inline bool StepAllowed(const GridMap& map, long x0, long y0, long x1, long y1) {
    const long dx = x1 - x0, dy = y1 - y0;
    if ((dx == 0 && dy == 0) || dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
    if (!map.Free(x0, y0) || !map.Free(x1, y1)) return false;
    return dx == 0 || dy == 0 || (map.Free(x0 + dx, y0) && map.Free(x0, y0 + dy));
}

// Heuristics of the reference search: the octile distance (exact on an open grid) or the
// straight-line distance.
enum class Heuristic { Octile, Euclidean };

// The reference: A* on the raw grid, a binary heap with stale entries skipped, and a closed set.
// An object keeps its arrays between searches and resets only the cells a search touched, so a
// search costs what it visits; ReferenceShortestPath below makes new ones for every search.
class ReferenceSearch {
public:
    explicit ReferenceSearch(const GridMap& map)
        : map_(map), g_(map.blocked.size(), std::numeric_limits<double>::infinity()), closed_(map.blocked.size(), 0) {}

    // The length of a shortest path, or infinity.
    double ShortestPath(long sx, long sy, long gx, long gy, Heuristic heuristic = Heuristic::Octile) {
        const double infinity = std::numeric_limits<double>::infinity();
        for (const std::size_t cell : touched_) g_[cell] = infinity, closed_[cell] = 0;
        touched_.clear();
        open_.clear();
        expanded_ = 0;
        if (!map_.Free(sx, sy) || !map_.Free(gx, gy)) return infinity;
        const double root2 = std::sqrt(2.0);
        const auto estimate = [&](long x, long y) {
            const double dx = std::abs(static_cast<double>(x - gx)), dy = std::abs(static_cast<double>(y - gy));
            if (heuristic == Heuristic::Euclidean) return std::sqrt(dx * dx + dy * dy);
            return std::max(dx, dy) + (root2 - 1.0) * std::min(dx, dy);
        };
        const long width = static_cast<long>(map_.width);
        const auto reach = [&](long cell, double cost, double estimated) {
            if (g_[static_cast<std::size_t>(cell)] == infinity) touched_.push_back(static_cast<std::size_t>(cell));
            g_[static_cast<std::size_t>(cell)] = cost;
            open_.push_back({cost + estimated, cell});
            std::push_heap(open_.begin(), open_.end(), std::greater<Entry>{});
        };
        reach(sx + width * sy, 0.0, estimate(sx, sy));
        const long goal = gx + width * gy;
        while (!open_.empty()) {
            std::pop_heap(open_.begin(), open_.end(), std::greater<Entry>{});
            const long cell = open_.back().second;
            open_.pop_back();
            if (closed_[static_cast<std::size_t>(cell)]) continue;
            if (cell == goal) return g_[static_cast<std::size_t>(cell)];
            closed_[static_cast<std::size_t>(cell)] = 1;
            ++expanded_;
            const long x = cell % width, y = cell / width;
            for (long dy = -1; dy <= 1; ++dy) {
                for (long dx = -1; dx <= 1; ++dx) {
                    if (!StepAllowed(map_, x, y, x + dx, y + dy)) continue;
                    const long next = cell + dx + width * dy;
                    const double cost = g_[static_cast<std::size_t>(cell)] + (dx != 0 && dy != 0 ? root2 : 1.0);
                    if (cost < g_[static_cast<std::size_t>(next)]) reach(next, cost, estimate(x + dx, y + dy));
                }
            }
        }
        return infinity;
    }

    // The cells the last search expanded (closed).
    std::size_t Expanded() const { return expanded_; }

private:
    using Entry = std::pair<double, long>;  // f, cell
    const GridMap& map_;
    std::vector<double> g_;
    std::vector<std::uint8_t> closed_;
    std::vector<std::size_t> touched_;
    std::vector<Entry> open_;
    std::size_t expanded_ = 0;
};

// The reference search with arrays of its own, allocated for this one search.
inline double ReferenceShortestPath(const GridMap& map, long sx, long sy, long gx, long gy,
                                    Heuristic heuristic = Heuristic::Octile) {
    return ReferenceSearch(map).ShortestPath(sx, sy, gx, gy, heuristic);
}

// The length of a path of cell centres (cells of cellSize from origin) in cell units, or -1 when a
// point is not a cell centre or a step is not an allowed move on the map.
inline double CheckedLength(const GridMap& map, const std::vector<Vector2>& path, float cellSize, Vector2 origin) {
    const auto cellOf = [&](Vector2 p, long& x, long& y) {
        const double fx = (static_cast<double>(p.x) - origin.x) / cellSize - 0.5;
        const double fy = (static_cast<double>(p.y) - origin.y) / cellSize - 0.5;
        x = std::lround(fx);
        y = std::lround(fy);
        return std::abs(fx - static_cast<double>(x)) < 1e-3 && std::abs(fy - static_cast<double>(y)) < 1e-3;
    };
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        long x0, y0, x1, y1;
        if (!cellOf(path[i], x0, y0) || !cellOf(path[i + 1], x1, y1)) return -1.0;
        if (!StepAllowed(map, x0, y0, x1, y1)) return -1.0;
        length += x0 != x1 && y0 != y1 ? std::sqrt(2.0) : 1.0;
    }
    return length;
}

// The centre of a map cell on a grid laid from (0, 0) with cells of size 1.
inline Vector2 CellCentre(long x, long y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

// The graph of the map on cells of `cellSize` laid from `origin`, seeded in `seedCell`, with the
// map's blocked cells given directly.
inline GridGraph GraphOf(const GridMap& map, std::size_t seedCell, float cellSize = 1.0f, Vector2 origin = {0.0f, 0.0f}) {
    const Vector2 seed{origin.x + (static_cast<float>(seedCell % map.width) + 0.5f) * cellSize,
                       origin.y + (static_cast<float>(seedCell / map.width) + 0.5f) * cellSize};
    const Vector2 max{origin.x + static_cast<float>(map.width) * cellSize, origin.y + static_cast<float>(map.height) * cellSize};
    return GridGraph(seed, origin, max, cellSize, [&](std::size_t x, std::size_t y) { return map.blocked[x + map.width * y] != 0; });
}

// Whether the cell at that centre is itself a node of the graph (not only mapped to a nearest one).
inline bool IsNodeCell(const GridGraph& graph, Vector2 centre) {
    const std::size_t node = graph.GetNodeIndex(centre);
    return node != GridGraph::NoNode && graph.nodes[node].position == centre;
}

} // namespace GridMaps
