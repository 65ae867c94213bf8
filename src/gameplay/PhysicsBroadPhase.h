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

// A pair of the pass, packed so that keys order as the pass tests the pairs. From the high bits
// down: the section, the outer collider's index in its list, the inner list (0 or 1 of the
// section's) and the inner collider's index in its list.
using PassKey = std::uint32_t;
inline constexpr std::uint32_t KeyIndexBits = 13, KeySectionBits = 3;
inline constexpr std::uint32_t KeyInnerShift = 0;
inline constexpr std::uint32_t KeyInnerListShift = KeyInnerShift + KeyIndexBits;
inline constexpr std::uint32_t KeyOuterShift = KeyInnerListShift + 1;
inline constexpr std::uint32_t KeySectionShift = KeyOuterShift + KeyIndexBits;
// The bits a key uses, from bit 0.
inline constexpr std::uint32_t KeyBits = KeySectionShift + KeySectionBits;
inline constexpr std::uint32_t IndexMask = (1u << KeyIndexBits) - 1u;
static_assert(KeyBits <= 32, "a pass key fits its type");
static_assert(Limits::MaxEntities <= IndexMask + 1, "list indices fit a pass key");
static_assert(PassSectionCount <= 1u << KeySectionBits, "sections fit a pass key");
// An entity has at most two colliders: places among all listed colliders, and the spare slot past
// them, fit 16 bits.
static_assert(2 * Limits::MaxEntities < 65536, "places in the listed colliders fit 16 bits");

inline PassKey PairKey(std::uint32_t section, std::uint32_t outer, std::uint32_t innerList, std::uint32_t inner) {
    return section << KeySectionShift | outer << KeyOuterShift | innerList << KeyInnerListShift | inner << KeyInnerShift;
}
inline std::uint32_t KeySection(PassKey key) { return key >> KeySectionShift; }
inline std::uint32_t KeyOuter(PassKey key) { return (key >> KeyOuterShift) & IndexMask; }
inline std::uint32_t KeyInnerList(PassKey key) { return (key >> KeyInnerListShift) & 1u; }
inline std::uint32_t KeyInner(PassKey key) { return (key >> KeyInnerShift) & IndexMask; }
// The section and outer collider together: equal for the keys of one run (BroadPhase::Run).
inline std::uint32_t KeyRun(PassKey key) { return key >> KeyOuterShift; }

// The colliders a key names: kind and index of the outer (first) one and of the inner one.
struct KeySides {
    std::uint32_t outerKind, i, innerKind, j;
};
inline KeySides Sides(PassKey key) {
    const PassSection& section = PassSections[KeySection(key)];
    return {section.outer, KeyOuter(key), section.inner[KeyInnerList(key)], KeyInner(key)};
}

struct BroadPhase {
    // A collider's bounds for the sweep: group is its kind, index its place in that list.
    struct Bounds {
        float minX, maxX, minY, maxY;
        std::uint32_t group, index;
    };
    // The swept bounds of the listed colliders, widened by their leeways (see Drift), in order of
    // left edge.
    struct Sweep {
        std::vector<Bounds> bounds;
        // The place of each listed collider's bounds in `bounds`, per kind (-1 when it has none:
        // inactive or not finite).
        std::array<std::vector<std::int32_t>, KindCount> boundsAt;
        // Bounds much wider than usual (more than `wideLimit`) are listed apart (kind, index);
        // every other is at most `sweepWidth` wide, so a bounds that reaches a given left edge
        // starts at most that far before it.
        float wideLimit = 0.0f, sweepWidth = 0.0f;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> wide;
        std::vector<float> widths;  // scratch for the usual width
    };
    // The runs of candidates that share a section and an outer collider: where each starts, and
    // its outer slot (the spare slot once the run is dropped); the last starts where the run of
    // candidates ends.
    struct Run {
        std::uint32_t start, outer;
    };
    // The candidate pairs of the pass, as keys in the order of the full test of every pair. They
    // were found on bounds widened by each dynamic collider's leeway and hold while it stays
    // within its leeway of its anchor with the same extents (a static collider has no leeway); a
    // collider that drifts further or changes size has its pairs found again. They last from step
    // to step while the lists hold the same colliders with the same activity.
    // They stand in two runs, each in order: the first `mainCount` (main) and the rest (recent:
    // those found again since main was made). A collider that drifts drops its main candidates in
    // place (they name the spare slot, whose bounds meet nothing) and its recent ones; its fresh
    // ones join the recent run, which is merged into main once it grows long.
    struct Candidates {
        std::vector<PassKey> keys;
        // The slots (PassShapes) of each candidate's colliders, outer first.
        std::vector<std::array<std::uint16_t, 2>> slots;
        // Per candidate, whether this step has put it into the collision set (a cache of the
        // step's recorded events: kept with the candidates that stay, clear for those found anew).
        std::vector<std::uint8_t> collided;
        std::size_t mainCount = 0;
        std::vector<Run> mainRuns, recentRuns;
        // The places in main of the candidates whose inner collider is a given slot:
        // innerPlaces[innerStart[slot] .. innerStart[slot + 1]).
        std::vector<std::uint32_t> innerStart, innerPlaces;
        // Whether there are candidates for `swept`, the lists of the step they were found for.
        bool found = false;
        ListedColliders swept;
    };
    // The candidates of the pass that can have an effect, as places in the candidates' keys, in
    // the order of their keys: the first `count` of `places`. They are those whose bounds meet,
    // and those with a trigger (they may exit: a trigger's bounds are the whole plane). Each run's
    // are listed apart first (`main`, `recent`).
    struct Live {
        std::vector<std::uint32_t> places, main, recent;
        std::size_t count = 0;
    };
    // What tells a collider that has drifted beyond its leeway.
    struct Drift {
        // Whether the pass is the step's first: only then can a collider have changed its extents
        // or activity, a static one have moved, or a shape without bounds have become finite,
        // since the last pass.
        bool firstPass = true;
        // Where each listed collider stood when its bounds were swept, its extents then and how
        // far it may drift along x and along y; `included` when it has bounds. Indexed by kind.
        struct Anchor {
            float x, y, ex, ey, leewayX, leewayY;
            bool included;
        };
        std::array<std::vector<Anchor>, KindCount> anchors;
        // Each listed collider's leeway along x and along y, as shares of its larger half extent.
        // They follow how it moves: each time it drifts beyond its leeway, the share along an
        // axis it left by grows and the share along an axis it kept to shrinks (a collider in a
        // pile jostles up and down far more than sideways). Kept while the lists hold the same
        // colliders. Indexed by kind.
        std::array<std::vector<Vector2>, KindCount> leewayShares;
        // The colliders that drifted beyond their leeway in this pass (kind, index), and a mark
        // per listed collider.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> drifters;
        std::vector<std::uint8_t> drifted;  // by slot
    };
    // Working lists of the candidates' upkeep, kept for their room: the fresh keys of the
    // drifters, the merged copies of the candidates' arrays, the sort's scratch and the count of
    // inner places filled per slot.
    struct Scratch {
        std::vector<PassKey> fresh, mergedKeys, sortKeys;
        std::vector<std::array<std::uint16_t, 2>> mergedSlots;
        std::vector<std::uint8_t> mergedCollided;
        std::vector<std::uint32_t> innerCursor;
    };

    Sweep sweep;
    Candidates candidates;
    Live live;
    Drift drift;
    Scratch scratch;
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
