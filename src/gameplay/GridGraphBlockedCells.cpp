// The cells of a grid graph that the colliders of the physics world block.
#include <cmath>

#include "ecs/ECS.h"
#include "gameplay/GridGraph.h"
#include "gameplay/PhysicsColliderWalk.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"

namespace {

// The cells [first, last] along one axis whose centres may lie within `reach` of `centre`: the exact
// span widened by one cell on each side, so float rounding never drops a cell. False when no cell
// can. A centre or reach that is not finite (a degenerate collider) gives every cell.
bool CellSpan(float centre, float reach, float gridLow, float cellSize, std::size_t count, std::size_t& first,
              std::size_t& last) {
    double low = -HUGE_VAL, high = HUGE_VAL;
    if (std::isfinite(centre) && std::isfinite(reach)) {
        low = std::floor((static_cast<double>(centre) - reach - gridLow) / cellSize) - 1.0;
        high = std::floor((static_cast<double>(centre) + reach - gridLow) / cellSize) + 1.0;
    }
    const double top = static_cast<double>(count - 1);
    if (high < 0.0 || low > top) return false;
    first = low <= 0.0 ? 0 : static_cast<std::size_t>(low);
    last = high >= top ? count - 1 : static_cast<std::size_t>(high);
    return true;
}

// |v|, with NaN as 0: a shape test meets a circle of NaN radius only when its centre lies inside
// the probe, and a box of NaN extent never.
float Extent(float v) { return std::isnan(v) ? 0.0f : std::fabs(v); }
Vector2 ProbeExtent(const Component_CircleCollider& circle) { return {Extent(circle.radius), Extent(circle.radius)}; }
Vector2 ProbeExtent(const Component_AABBCollider& box) { return {Extent(box.halfWidth), Extent(box.halfHeight)}; }

} // namespace

// Equivalent to asking PhysicsManager::BoxOverlapsAny at every cell centre, with the same probe
// collider and shape tests, but each collider is tested only from the cells whose probe can reach
// it (its extent grown by half a probe): a cell is blocked as soon as one collider overlaps its probe.
GridGraph::CellFlags GridGraph::FindBlockedCells(float probeSize) const {
    CellFlags blocked(W * H, 0);
    PhysicsManager* physics = GetSystem<PhysicsManager>();
    if (!physics || blocked.empty()) return blocked;
    physics->PlaceStaticShapes();

    Component_AABBCollider probe(Vector2Zero, probeSize, probeSize);
    const float half = probeSize * 0.5f;
    const auto probeAround = [&](Vector2 centre, float extentX, float extentY, const auto& overlaps) {
        std::size_t x0, x1, y0, y1;
        if (!CellSpan(centre.x, extentX + half, gridMin.x, cellSize, W, x0, x1) ||
            !CellSpan(centre.y, extentY + half, gridMin.y, cellSize, H, y0, y1))
            return;
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x) {
                std::uint8_t& cell = blocked[x + W * y];
                if (cell) continue;
                probe.centre = CellCentre(x, y);
                probe.min = BoxMin(probe.centre, probe.halfWidth, probe.halfHeight);
                probe.max = BoxMax(probe.centre, probe.halfWidth, probe.halfHeight);
                if (overlaps()) cell = 1;
            }
    };
    VisitColliders(*physics, [&](const auto& collider) {
        if (physics->IsActive(collider.owner)) {
            const Vector2 extent = ProbeExtent(collider);
            probeAround(collider.centre, extent.x, extent.y, [&] { return ProbeOverlaps(probe, collider); });
        }
        return false;
    });
    return blocked;
}
