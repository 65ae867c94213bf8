// The candidate pairs of the physics passes: the pairs whose swept bounds meet (each collider's
// bounds widened by a leeway and anchored where it stood) and the pairs of trigger overlaps in
// progress, as keys in the order of the full test of every pair, found again for the colliders
// that drift beyond their leeway.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "gameplay/PhysicsStepData.h"

namespace physics_step {
namespace {

PassKey PairKey(std::uint32_t section, std::uint32_t i, std::uint32_t inner, std::uint32_t j) {
    return section << 27 | i << 14 | inner << 13 | j;
}

// The key of the pass's pair between collider a of kind ga and collider b of kind gb; false for
// two static colliders, which the pass never pairs.
bool KeyFor(std::uint32_t ga, std::uint32_t a, std::uint32_t gb, std::uint32_t b, PassKey& key) {
    if (ga < gb) {
        std::swap(ga, gb);
        std::swap(a, b);
    }
    switch (ga * 4 + gb) {
    case Kind::DynamicCircle * 4 + Kind::StaticCircle: key = PairKey(CirclesOnStaticCircles, a, 0, b); return true;
    case Kind::DynamicCircle * 4 + Kind::StaticBox: key = PairKey(CirclesOnStaticBoxes, a, 0, b); return true;
    case Kind::DynamicBox * 4 + Kind::StaticCircle: key = PairKey(BoxesOnStatics, a, 0, b); return true;
    case Kind::DynamicBox * 4 + Kind::StaticBox: key = PairKey(BoxesOnStatics, a, 1, b); return true;
    case Kind::DynamicCircle * 4 + Kind::DynamicCircle:
        key = PairKey(CirclesOnDynamics, std::min(a, b), 0, std::max(a, b));
        return true;
    case Kind::DynamicBox * 4 + Kind::DynamicCircle: key = PairKey(CirclesOnDynamics, b, 1, a); return true;
    case Kind::DynamicBox * 4 + Kind::DynamicBox:
        key = PairKey(BoxesOnLaterBoxes, std::min(a, b), 0, std::max(a, b));
        return true;
    default: return false;
    }
}

using Bounds = PhysicsManager::StepShapes::Bounds;
using SweepAnchor = PhysicsManager::StepShapes::Anchor;

// How far a dynamic collider may drift from its anchor before its pairs are found again, as a
// share of its larger half extent. Its swept bounds are widened by as much and a little more
// (for the rounding of bounds placed elsewhere), so they hold its bounds wherever it is within
// its leeway: two colliders whose bounds meet there have swept bounds that meet.
constexpr float LeewayShare = 1.25f;
constexpr float LeewayWidening = 1.01f;

// Bounds that contain every point the shape tests can find overlapping (whatever the signs of the
// extents), widened against rounding and by `widen`; false for a shape that is not finite (its
// tests never overlap).
bool MakeBounds(Vector2 centre, Vector2 extents, float widen, std::uint32_t group, std::uint32_t index, Bounds& out) {
    const float ex = extents.x, ey = extents.y;
    const float margin = BoundsMargin(centre, extents) + widen;
    out = {centre.x - ex - margin, centre.x + ex + margin, centre.y - ey - margin, centre.y + ey + margin, group, index};
    return std::isfinite(out.minX) && std::isfinite(out.maxX) && std::isfinite(out.minY) && std::isfinite(out.maxY);
}

template <class A, class B>
bool Meet(const A& a, const B& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool IsDynamic(std::uint32_t kind) { return kind == Kind::DynamicCircle || kind == Kind::DynamicBox; }

// The collider's swept bounds, widened by its leeway (none for a static collider); its
// anchor records where it stands. False, with the anchor cleared, when it is not finite.
bool Sweepable(std::uint32_t kind, std::uint32_t index, StepShapes& s, Bounds& out) {
    const StepShapes::SlotShape& shape = s.slotShapes[s.reachStart[kind] + index];
    const Vector2 e = s.slotPlaces[s.reachStart[kind] + index].extent, c = shape.centre;
    const float leeway = IsDynamic(kind) ? LeewayShare * std::max(e.x, e.y) : 0.0f;
    const bool finite = MakeBounds(c, e, LeewayWidening * leeway, kind, index, out);
    s.anchors[kind][index] = finite ? SweepAnchor{c.x, c.y, e.x, e.y, leeway, true} : SweepAnchor{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false};
    return finite;
}

// Adds the bounds of the list's active, finite shapes.
template <class C>
void AddBounds(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    s.anchors[kind].assign(list.size(), SweepAnchor{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false});
    Bounds b;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].active && Sweepable(kind, static_cast<std::uint32_t>(i), s, b)) s.bounds.push_back(b);
}

// Notes the list's active colliders that have left their leeway or changed their extents; false
// when a shape without bounds (not finite) has become finite, which asks for a new sweep.
template <class C>
bool CollectDrifters(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    const std::vector<SweepAnchor>& anchors = s.anchors[kind];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].active) continue;
        const StepShapes::SlotShape& shape = s.slotShapes[s.reachStart[kind] + i];
        const Vector2 c = shape.centre, e = s.slotPlaces[s.reachStart[kind] + i].extent;
        const SweepAnchor& a = anchors[i];
        if (a.included) {
            if (!(std::fabs(c.x - a.x) <= a.leeway && std::fabs(c.y - a.y) <= a.leeway) || e.x != a.ex || e.y != a.ey)
                s.drifters.push_back({kind, static_cast<std::uint32_t>(i)});
        } else {
            Bounds b;
            if (MakeBounds(c, e, 0.0f, 0, 0, b)) return false;
        }
    }
    return true;
}

bool ActiveAt(const PhysicsManager::StepShapes& s, std::uint32_t kind, std::size_t j) {
    switch (kind) {
    case Kind::StaticCircle: return s.staticCircles[j].active;
    case Kind::StaticBox: return s.staticBoxes[j].active;
    case Kind::DynamicCircle: return s.dynamicCircles[j].active;
    default: return s.dynamicBoxes[j].active;
    }
}

// The keys of the pairs between the collider (kind, i) and the partners of its trigger overlaps
// in progress, which are tested whatever their bounds since their parting is an exit.
void AddPartnerKeys(const Component_Collider& collider, Kind kind, std::uint32_t i, StepShapes& s,
                    std::vector<PassKey>& out) {
    for (std::uint32_t k = 0; k < Component_Collider::PartnerKinds; ++k)
        for (const Entity p : collider.partners[k]) {
            const std::int32_t j = s.indexOf[k][p];
            PassKey key;
            if (j >= 0 && ActiveAt(s, k, static_cast<std::size_t>(j)) &&
                KeyFor(kind, i, k, static_cast<std::uint32_t>(j), key))
                out.push_back(key);
        }
}

template <class C>
void AddPartnerKeys(const std::vector<Listed<C>>& list, Kind kind, StepShapes& s) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].active) AddPartnerKeys(*list[i].collider, kind, static_cast<std::uint32_t>(i), s, s.keys);
}

// Sorts the keys and drops repeats: three rounds of a stable counting sort on ten bits each.
void SortUnique(std::vector<PassKey>& keys, std::vector<PassKey>& scratch) {
    constexpr int Digit = 10;
    constexpr std::uint32_t Buckets = 1u << Digit;
    static_assert(3 * Digit >= 30, "three rounds cover a key");
    std::array<std::uint32_t, Buckets> count;
    scratch.resize(keys.size());
    for (int shift = 0; shift < 3 * Digit; shift += Digit) {
        count.fill(0);
        for (const PassKey key : keys) ++count[(key >> shift) & (Buckets - 1)];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const PassKey key : keys) scratch[count[(key >> shift) & (Buckets - 1)]++] = key;
        keys.swap(scratch);
    }
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

std::array<std::uint16_t, 2> SlotsOf(const StepShapes& s, PassKey key) {
    const KeySides sides = Sides(key);
    return {static_cast<std::uint16_t>(s.reachStart[sides.outerKind] + sides.i),
            static_cast<std::uint16_t>(s.reachStart[sides.innerKind] + sides.j)};
}

void PlaceSlots(StepShapes& s) {
    s.collided.assign(s.keys.size(), 0);
    s.slots.resize(s.keys.size());
    for (std::size_t k = 0; k < s.keys.size(); ++k) s.slots[k] = SlotsOf(s, s.keys[k]);
}

// Notes a swept bounds' width: listed apart when much wider than usual, else within `sweepWidth`
// (a little over, against the rounding of widths).
void NoteWidth(StepShapes& s, const Bounds& b) {
    const float width = b.maxX - b.minX;
    if (!(width <= s.wideLimit)) {
        const std::pair<std::uint32_t, std::uint32_t> named{b.group, b.index};
        if (std::find(s.wide.begin(), s.wide.end(), named) == s.wide.end()) s.wide.push_back(named);
    } else
        s.sweepWidth = std::max(s.sweepWidth, 1.01f * width);
}

// Finds the candidate pairs: the pairs whose widened bounds meet (a sweep along x) and the pairs
// in contact, as keys in the order of the full test of every pair.
void FindCandidates(StepShapes& s) {
    std::vector<Bounds>& bounds = s.bounds;
    bounds.clear();
    AddBounds(s.staticCircles, Kind::StaticCircle, s);
    AddBounds(s.staticBoxes, Kind::StaticBox, s);
    AddBounds(s.dynamicCircles, Kind::DynamicCircle, s);
    AddBounds(s.dynamicBoxes, Kind::DynamicBox, s);
    std::sort(bounds.begin(), bounds.end(), [](const Bounds& a, const Bounds& b) { return a.minX < b.minX; });
    s.boundsAt[Kind::StaticCircle].assign(s.staticCircles.size(), -1);
    s.boundsAt[Kind::StaticBox].assign(s.staticBoxes.size(), -1);
    s.boundsAt[Kind::DynamicCircle].assign(s.dynamicCircles.size(), -1);
    s.boundsAt[Kind::DynamicBox].assign(s.dynamicBoxes.size(), -1);
    for (std::size_t k = 0; k < bounds.size(); ++k) s.boundsAt[bounds[k].group][bounds[k].index] = static_cast<std::int32_t>(k);
    s.widths.clear();
    for (const Bounds& b : bounds) s.widths.push_back(b.maxX - b.minX);
    s.wideLimit = 0.0f;
    if (!s.widths.empty()) {
        const auto middle = s.widths.begin() + static_cast<std::ptrdiff_t>(s.widths.size() / 2);
        std::nth_element(s.widths.begin(), middle, s.widths.end());
        s.wideLimit = 4.0f * *middle;
    }
    s.sweepWidth = 0.0f;
    s.wide.clear();
    for (const Bounds& b : bounds) NoteWidth(s, b);
    std::vector<PassKey>& keys = s.keys;
    keys.clear();
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const Bounds& a = bounds[k];
        for (std::size_t m = k + 1; m < bounds.size() && bounds[m].minX <= a.maxX; ++m) {
            const Bounds& b = bounds[m];
            PassKey key;
            if (b.minY <= a.maxY && a.minY <= b.maxY && KeyFor(a.group, a.index, b.group, b.index, key))
                keys.push_back(key);
        }
    }
    AddPartnerKeys(s.dynamicCircles, Kind::DynamicCircle, s);
    AddPartnerKeys(s.dynamicBoxes, Kind::DynamicBox, s);
    SortUnique(keys, s.merged);
    PlaceSlots(s);
    s.candidatesFound = true;
}

const Component_Collider& ColliderAt(const StepShapes& s, std::uint32_t kind, std::size_t i) {
    switch (kind) {
    case Kind::StaticCircle: return *s.staticCircles[i].collider;
    case Kind::StaticBox: return *s.staticBoxes[i].collider;
    case Kind::DynamicCircle: return *s.dynamicCircles[i].collider;
    default: return *s.dynamicBoxes[i].collider;
    }
}

// Finds the pairs of the drifted colliders again: their old keys go, their bounds are swept
// anew from where they stand now against every other collider's, and their contact partners
// are added again.
void RefindDrifters(StepShapes& s) {
    s.drifted.resize(s.reach.size(), 0);
    for (const auto& [kind, i] : s.drifters) s.drifted[s.reachStart[kind] + i] = 1;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < s.keys.size(); ++k) {
        const std::array<std::uint16_t, 2> slots = s.slots[k];
        s.keys[kept] = s.keys[k];
        s.slots[kept] = slots;
        s.collided[kept] = s.collided[k];
        kept += static_cast<std::size_t>((s.drifted[slots[0]] | s.drifted[slots[1]]) == 0);
    }
    s.keys.resize(kept);
    s.slots.resize(kept);
    s.collided.resize(kept);
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    for (const auto& [kind, i] : s.drifters) {
        Bounds& own = s.bounds[static_cast<std::size_t>(s.boundsAt[kind][i])];
        // Bounds that are not finite meet nothing (and go to the end of the order).
        if (Sweepable(kind, i, s, own))
            NoteWidth(s, own);
        else
            own.minX = own.minY = Infinity, own.maxX = own.maxY = -Infinity;
    }
    // Back in order of left edge (the drifters moved a little): an insertion sort.
    std::vector<Bounds>& bounds = s.bounds;
    for (std::size_t k = 1; k < bounds.size(); ++k) {
        if (!(bounds[k].minX < bounds[k - 1].minX)) continue;
        const Bounds moving = bounds[k];
        std::size_t m = k;
        for (; m > 0 && moving.minX < bounds[m - 1].minX; --m) {
            bounds[m] = bounds[m - 1];
            s.boundsAt[bounds[m].group][bounds[m].index] = static_cast<std::int32_t>(m);
        }
        bounds[m] = moving;
        s.boundsAt[moving.group][moving.index] = static_cast<std::int32_t>(m);
    }
    s.fresh.clear();
    for (const auto& [kind, i] : s.drifters) {
        const Bounds& own = bounds[static_cast<std::size_t>(s.boundsAt[kind][i])];
        const auto pair = [&](const Bounds& other) {
            PassKey key;
            if (Meet(own, other) && (other.group != kind || other.index != i) &&
                KeyFor(kind, i, other.group, other.index, key))
                s.fresh.push_back(key);
        };
        // The usual bounds that can reach it start from its left edge less the widest of them.
        const float from = own.minX - s.sweepWidth;
        auto m = std::lower_bound(bounds.begin(), bounds.end(), from, [](const Bounds& b, float x) { return b.minX < x; });
        for (; m != bounds.end() && m->minX <= own.maxX; ++m) pair(*m);
        for (const auto& [g, j] : s.wide)
            if (s.boundsAt[g][j] >= 0) pair(bounds[static_cast<std::size_t>(s.boundsAt[g][j])]);
        // A static collider's partners are dynamic colliders, whose keys name them as outer.
        AddPartnerKeys(ColliderAt(s, kind, i), static_cast<Kind>(kind), i, s, s.fresh);
    }
    SortUnique(s.fresh, s.merged);
    const std::size_t total = s.keys.size() + s.fresh.size();
    s.merged.resize(total);
    s.mergedSlots.resize(total);
    s.mergedCollided.resize(total);
    for (std::size_t k = 0, f = 0, out = 0; out < total; ++out) {
        if (f == s.fresh.size() || (k < s.keys.size() && s.keys[k] < s.fresh[f])) {
            s.merged[out] = s.keys[k];
            s.mergedCollided[out] = s.collided[k];
            s.mergedSlots[out] = s.slots[k++];
        } else {
            s.merged[out] = s.fresh[f];
            s.mergedCollided[out] = 0;
            s.mergedSlots[out] = SlotsOf(s, s.fresh[f++]);
        }
    }
    s.keys.swap(s.merged);
    s.slots.swap(s.mergedSlots);
    s.collided.swap(s.mergedCollided);
    for (const auto& [kind, i] : s.drifters) s.drifted[s.reachStart[kind] + i] = 0;
}

} // namespace

// Brings the candidates up to date with the pass: found anew when there are none for these
// lists, when a shape has become finite, or when many colliders drifted; else the drifted
// colliders' pairs are found again.
void RefreshCandidates(StepShapes& s) {
    s.drifters.clear();
    if (!s.candidatesFound || !CollectDrifters(s.staticCircles, Kind::StaticCircle, s) ||
        !CollectDrifters(s.staticBoxes, Kind::StaticBox, s) || !CollectDrifters(s.dynamicCircles, Kind::DynamicCircle, s) ||
        !CollectDrifters(s.dynamicBoxes, Kind::DynamicBox, s) || s.drifters.size() > 16 + s.bounds.size() / 16) {
        FindCandidates(s);
        return;
    }
    if (s.drifters.empty()) return;
    RefindDrifters(s);
}

namespace {

template <class C>
bool SameListed(const std::vector<Listed<C>>& a, const std::vector<Listed<C>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Listed<C>& x, const Listed<C>& y) { return x.collider == y.collider && x.active == y.active; });
}

} // namespace

// Keeps the candidates of the last step when the lists hold the same colliders with the same
// activity (the drift check then catches every move and resize since); else they are found anew.
void KeepOrDropCandidates(StepShapes& s) {
    if (!SameListed(s.staticCircles, s.sweptStaticCircles) || !SameListed(s.staticBoxes, s.sweptStaticBoxes) ||
        !SameListed(s.dynamicCircles, s.sweptDynamicCircles) || !SameListed(s.dynamicBoxes, s.sweptDynamicBoxes))
        s.candidatesFound = false;
    s.sweptStaticCircles = s.staticCircles;
    s.sweptStaticBoxes = s.staticBoxes;
    s.sweptDynamicCircles = s.dynamicCircles;
    s.sweptDynamicBoxes = s.dynamicBoxes;
}

} // namespace physics_step
