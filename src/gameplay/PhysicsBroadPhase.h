#pragma once
// The broad phase of the physics passes: the candidate pairs a pass tests, as keys in the order
// of the test of every pair (PhysicsListed.h), so that testing only them gives what testing every
// pair gives (PhysicsManager::PairSearch). They are the pairs whose swept bounds meet and the
// pairs of trigger overlaps in progress, and last from pass to pass and step to step, found again
// for the colliders that drift beyond their leeway.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Limits.h"
#include "gameplay/PhysicsListed.h"
#include "gameplay/PhysicsPassShapes.h"

namespace physics_step {

// A pair of the pass, packed so that keys order as the pass tests the pairs: section (3 bits),
// outer collider (13), inner list (1), inner collider (13).
using PassKey = std::uint32_t;
inline constexpr std::uint32_t IndexMask = 0x1FFFu;
static_assert(Limits::MaxEntities <= IndexMask + 1, "list indices fit a pass key");
static_assert(PassSectionCount <= 8, "sections fit a pass key");
// An entity has at most two colliders: places among all listed colliders, and the spare slot past
// them, fit 16 bits.
static_assert(2 * Limits::MaxEntities < 65536, "places in the listed colliders fit 16 bits");

// The colliders a key names: kind and index of the outer (first) one and of the inner one.
struct KeySides {
    std::uint32_t outerKind, i, innerKind, j;
};
inline KeySides Sides(PassKey key) {
    const PassSection& section = PassSections[key >> 27];
    return {section.outer, (key >> 14) & IndexMask, section.inner[(key >> 13) & 1u], key & IndexMask};
}

struct BroadPhase {
    // A collider's bounds for the sweep: group is its kind, index its place in that list.
    struct Bounds {
        float minX, maxX, minY, maxY;
        std::uint32_t group, index;
    };
    // The swept bounds, and the place of each listed collider's bounds there, per kind (-1 when
    // it has none: inactive or not finite).
    std::vector<Bounds> bounds;
    std::array<std::vector<std::int32_t>, KindCount> boundsAt;
    // The swept bounds are kept in order of left edge. Those much wider than usual (more than
    // `wideLimit`) are listed apart (kind, index); every other is at most `sweepWidth` wide, so a
    // bounds that reaches a given left edge starts at most that far before it.
    float wideLimit = 0.0f, sweepWidth = 0.0f;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wide;
    std::vector<float> widths;
    // The candidate pairs of the pass, as keys in the order of the full test of every pair. They
    // were found on bounds widened by each dynamic collider's leeway and hold while it stays
    // within its leeway of its anchor with the same extents (a static collider has no leeway); a
    // collider that drifts further or changes size has its pairs found again. They last from step
    // to step while the lists hold the same colliders with the same activity.
    // They stand in two runs, each in order: the first `mainCount` (main) and the rest (recent:
    // those found again since main was made). A collider that drifts drops its main candidates in
    // place (they name the spare slot, whose bounds meet nothing) and its recent ones; its fresh
    // ones join the recent run, which is merged into main once it grows long.
    std::vector<PassKey> keys, fresh, merged, sortScratch;
    std::size_t mainCount = 0;
    // The slots (PassShapes) of each candidate pair's colliders, outer first.
    std::vector<std::array<std::uint16_t, 2>> slots, mergedSlots;
    // The runs of candidates that share a section and an outer collider: where each
    // starts, and its outer slot (the spare slot once the run is dropped); the last starts where
    // the run of candidates ends.
    struct Run {
        std::uint32_t start, outer;
    };
    std::vector<Run> mainRuns, recentRuns;
    // The places in main of the candidates whose inner collider is a given slot:
    // innerPlaces[innerStart[slot] .. innerStart[slot + 1]).
    std::vector<std::uint32_t> innerStart, innerPlaces, innerCursor;
    // The candidates of the pass that can have an effect, as places in `keys`, in the order of
    // their keys: the first `liveCount`. They are those whose bounds meet, and those with a
    // trigger (they may exit: a trigger's bounds are the whole plane). Each run's are listed apart
    // first.
    std::vector<std::uint32_t> live, liveMain, liveRecent;
    std::size_t liveCount = 0;
    // Per candidate, whether this step has put it into the collision set (a cache of the step's
    // recorded events: kept with the candidates that stay, clear for those found anew).
    std::vector<std::uint8_t> collided, mergedCollided;
    bool candidatesFound = false;
    // Whether the pass is the step's first: only then can a collider have changed its extents or
    // activity, a static one have moved, or a shape without bounds have become finite, since the
    // last pass.
    bool firstPass = true;
    // Where each listed collider stood when its bounds were swept, its extents then and how far
    // it may drift along x and along y; `included` when it has bounds. Indexed by kind.
    struct Anchor {
        float x, y, ex, ey, leewayX, leewayY;
        bool included;
    };
    std::array<std::vector<Anchor>, KindCount> anchors;
    // Each listed collider's leeway along x and along y, as shares of its larger half extent. They
    // follow how it moves: each time it drifts beyond its leeway, the share along an axis it left
    // by grows and the share along an axis it kept to shrinks (a collider in a pile jostles up and
    // down far more than sideways). Kept while the lists hold the same colliders. Indexed by kind.
    std::array<std::vector<Vector2>, KindCount> leewayShares;
    // The colliders that drifted beyond their leeway in this pass (kind, index), and a mark per
    // listed collider.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> drifters;
    std::vector<std::uint8_t> drifted;  // by slot
    // The lists of the step the candidates were found for.
    ListedColliders swept;
};

// The step as the broad phase sees it: its own data, and the listed colliders, their indices and
// their pass shapes, which it reads.
struct BroadPhaseStep {
    BroadPhase& broad;
    const ListedColliders& listed;
    const ListIndices& indexOf;
    const PassShapes& shapes;
};

// Keeps the last step's candidates when the lists hold the same colliders with the same activity,
// else has them found anew.
void KeepOrDropCandidates(const BroadPhaseStep& s);
// Brings the candidates up to date with the pass's shapes, and lists those that can have an
// effect (`live`).
void RefreshCandidates(const BroadPhaseStep& s);

} // namespace physics_step
