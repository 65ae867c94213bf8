// A* over a GridGraph and the path of cell centres it gives.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Limits.h"
#include "gameplay/GridGraph.h"

namespace {

static_assert(Limits::PathfindingMaxCells < std::numeric_limits<std::uint32_t>::max(), "node indices fit 32 bits");

// The steps from a node to its neighbours, in the order of its edge list: below, left, down-left,
// up-left, above, down-right, right, up-right.
struct GridSearchStep {
    int dx, dy;
    float cost;
};
constexpr GridSearchStep SearchSteps[8] = {
    {0, -1, 1.0f},  {-1, 0, 1.0f}, {-1, -1, GridGraph::DiagonalCost}, {-1, 1, GridGraph::DiagonalCost},
    {0, 1, 1.0f},   {1, -1, GridGraph::DiagonalCost}, {1, 0, 1.0f},   {1, 1, GridGraph::DiagonalCost},
};

constexpr std::uint32_t NoRecordNode = std::numeric_limits<std::uint32_t>::max();

// A node's best way found so far in the query whose stamp it carries; a record of another stamp
// stands for a node the query has not reached (g = infinity). h is the node's heuristic, computed
// when the query first reaches it. (Its f lives in its open-set entry.)
struct GridSearchRecord {
    std::uint32_t stamp = 0;
    float g = 0.0f;
    std::uint32_t cameFrom = NoRecordNode;
    float h = 0.0f;
};

// The open set as a binary heap of entries ordered as OpenSetLess orders them, compared as integers:
// f and g are never negative, so their bit patterns order as they do; key = f's bits, then g's bits
// inverted (the larger g first), and the node index after the key.
class GridOpenHeap {
public:
    struct Entry {
        std::uint64_t key;
        std::uint32_t node;
        float G() const { return FloatOf(~static_cast<std::uint32_t>(key)); }
    };

    static Entry Make(float f, float g, std::uint32_t node) {
        return {(std::uint64_t{BitsOf(f)} << 32) | ~BitsOf(g), node};
    }
    static bool Before(const Entry& a, const Entry& b) { return a.key < b.key || (a.key == b.key && a.node < b.node); }

    bool Empty() const { return entries_.empty(); }
    const Entry& Top() const { return entries_.front(); }
    void Clear() { entries_.clear(); }

    void Push(Entry entry) {
        entries_.push_back(entry);
        Rise(entries_.size() - 1, entry);
    }

    // Takes out the first entry: the hole it leaves sinks to a leaf along the earlier children, then
    // the last entry rises into it from there.
    Entry Pop() {
        Entry* const heap = entries_.data();
        const Entry first = heap[0];
        const Entry last = entries_.back();
        entries_.pop_back();
        const std::size_t size = entries_.size();
        if (size == 0) return first;
        std::size_t hole = 0;
        for (std::size_t child = 1; child < size; child = 2 * hole + 1) {
            if (child + 1 < size && Before(heap[child + 1], heap[child])) ++child;
            heap[hole] = heap[child];
            hole = child;
        }
        Rise(hole, last);
        return first;
    }

private:
    // Puts the entry into the hole, or into the first place above it whose parent comes before it.
    void Rise(std::size_t hole, Entry entry) {
        Entry* const heap = entries_.data();
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!Before(entry, heap[parent])) break;
            heap[hole] = heap[parent];
            hole = parent;
        }
        heap[hole] = entry;
    }
    static std::uint32_t BitsOf(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static float FloatOf(std::uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::vector<Entry> entries_;
};

// What a thread's queries reuse: one record per node of the largest graph searched so far, and the
// open set's storage. Stamp 0 is never a query's, so new records read as unreached.
struct GridSearchScratch {
    std::vector<GridSearchRecord> records;
    GridOpenHeap open;
    std::uint32_t stamp = 0;

    // Starts a query over `nodeCount` nodes: a stamp no record carries yet.
    std::uint32_t Begin(std::size_t nodeCount) {
        if (records.size() < nodeCount) records.resize(nodeCount);
        open.Clear();
        if (++stamp == 0) {
            for (GridSearchRecord& record : records) record.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }
};

thread_local GridSearchScratch GridSearchScratchOfThread;

} // namespace

void GridGraph::LayOutForSearch(const std::vector<std::size_t>& nodeCells) {
    static_assert(Limits::PathfindingMaxCells <= SearchNode::NodeMask, "node indices leave the top bits for the step");
    searchNodes_.assign(nodes.size(), SearchNode{});
    columnCentres_.assign(W, 0.0f);
    rowCentres_.assign(H, 0.0f);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        SearchNode& out = searchNodes_[n];
        out.x = static_cast<std::uint32_t>(nodeCells[n] % W);
        out.y = static_cast<std::uint32_t>(nodeCells[n] / W);
        columnCentres_[out.x] = nodes[n].position.x;
        rowCentres_[out.y] = nodes[n].position.y;
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        SearchNode& out = searchNodes_[n];
        for (const GridGraphEdge& edge : nodes[n].edges) {
            const SearchNode& to = searchNodes_[edge.neighbour];
            const int dx = static_cast<int>(to.x) - static_cast<int>(out.x), dy = static_cast<int>(to.y) - static_cast<int>(out.y);
            std::uint32_t step = 0;
            while (SearchSteps[step].dx != dx || SearchSteps[step].dy != dy) ++step;
            out.edges[out.degree++] = static_cast<std::uint32_t>(edge.neighbour) | step << SearchNode::StepShift;
        }
    }
}

// The open set is a heap in which a node whose record improves gets a new entry; the entry it had
// stays behind with the old g and is dropped when it comes up. A node's entries all differ in g
// (each is strictly cheaper than the last), so the entry whose g equals the record's is the node's
// one live entry, and the heap yields live entries in exactly the open set's order.
bool GridGraph::AStar(std::vector<std::size_t>& path, std::size_t start, std::size_t goal, float heuristicScale) const {
    path.clear();
    if (start >= searchNodes_.size() || goal >= searchNodes_.size()) return false;
    const SearchNode* const graph = searchNodes_.data();
    const float* const columnX = columnCentres_.data();
    const float* const rowY = rowCentres_.data();
    const float targetX = columnX[graph[goal].x], targetY = rowY[graph[goal].y];
    const auto h = [&](std::uint32_t x, std::uint32_t y) {
        const float dx = targetX - columnX[x], dy = targetY - rowY[y];
        return std::sqrt(dx * dx + dy * dy) * heuristicScale;
    };

    GridSearchScratch& scratch = GridSearchScratchOfThread;
    const std::uint32_t stamp = scratch.Begin(searchNodes_.size());
    GridSearchRecord* const records = scratch.records.data();
    GridOpenHeap& open = scratch.open;
    const auto startNode = static_cast<std::uint32_t>(start);
    records[startNode] = {stamp, 0.0f, NoRecordNode, h(graph[startNode].x, graph[startNode].y)};
    open.Push(GridOpenHeap::Make(records[startNode].h, 0.0f, startNode));
    while (!open.Empty()) {
        const GridOpenHeap::Entry w = open.Pop();
        const float wg = w.G();
        if (wg != records[w.node].g) continue;
        if (w.node == goal) {
            for (std::uint32_t n = w.node; n != NoRecordNode; n = records[n].cameFrom) path.push_back(n);
            return true;
        }
        const SearchNode& node = graph[w.node];
        // The neighbours' records are read below in the draw's order; ask for all of them first, and
        // for the node the open set gives next, so their cache misses overlap.
        for (std::uint32_t e = 0; e < node.degree; ++e)
            __builtin_prefetch(&records[node.edges[e] & SearchNode::NodeMask]);
        if (!open.Empty()) __builtin_prefetch(&graph[open.Top().node]);
        const std::uint32_t draw = static_cast<std::uint32_t>(PathfindingRandom.Draw());
        // The edges from position draw mod degree to the end, then from the start.
        const std::uint32_t degree = node.degree;
        std::uint32_t i = degree ? draw % degree : 0;
        for (std::uint32_t walked = 0; walked < degree; ++walked, i = i + 1 == degree ? 0 : i + 1) {
            const std::uint32_t edge = node.edges[i];
            const std::uint32_t n = edge & SearchNode::NodeMask;
            const GridSearchStep& step = SearchSteps[edge >> SearchNode::StepShift];
            const float g = wg + step.cost;
            GridSearchRecord& record = records[n];
            if (record.stamp != stamp) {
                record.stamp = stamp;
                record.h = h(node.x + static_cast<std::uint32_t>(step.dx), node.y + static_cast<std::uint32_t>(step.dy));
            } else if (!(g < record.g)) {
                continue;
            }
            record.g = g;
            record.cameFrom = w.node;
            open.Push(GridOpenHeap::Make(record.h + g, g, n));
        }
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
