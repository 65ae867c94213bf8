// The broad phase of the physics passes: the pairs whose swept bounds meet (each collider's
// bounds widened by a leeway and anchored where it stood) and the pairs of trigger overlaps in
// progress, as keys in the order of the test of every pair, found again for the colliders that
// drift beyond their leeway.
#include "gameplay/PhysicsBroadPhase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include "scene/Component_Collider.h"

namespace physics_step {
namespace {

// Where the pass pairs an outer collider of one kind with an inner one of another: the section
// and the inner list there, section -1 where it does not.
struct PairPlace {
    std::int8_t section;
    std::uint8_t innerList;
};
using PairPlaces = std::array<std::array<PairPlace, KindCount>, KindCount>;
constexpr PairPlaces MakePairPlaces() {
    PairPlaces places{};
    for (auto& row : places)
        for (auto& place : row) place = {-1, 0};
    for (std::uint32_t section = 0; section < PassSectionCount; ++section)
        for (std::uint32_t n = 0; n < PassSections[section].inners; ++n)
            places[PassSections[section].outer][PassSections[section].inner[n]] = {static_cast<std::int8_t>(section),
                                                                                    static_cast<std::uint8_t>(n)};
    return places;
}
constexpr PairPlaces PairPlaceOf = MakePairPlaces();

// The key of the pass's pair between collider a of kind ga and collider b of kind gb; false for
// two static colliders, which the pass never pairs.
bool KeyFor(std::uint32_t ga, std::uint32_t a, std::uint32_t gb, std::uint32_t b, PassKey& key) {
    PairPlace place = PairPlaceOf[ga][gb];
    if (place.section < 0) {
        std::swap(ga, gb);
        std::swap(a, b);
        place = PairPlaceOf[ga][gb];
        if (place.section < 0) return false;
    }
    // Within one list the earlier collider is the outer one.
    if (ga == gb && b < a) std::swap(a, b);
    key = PairKey(static_cast<std::uint32_t>(place.section), a, place.innerList, b);
    return true;
}

using Bounds = BroadPhase::Bounds;
using SweepAnchor = BroadPhase::Drift::Anchor;

// How far a dynamic collider may drift from its anchor along each axis before its pairs are found
// again, as shares of its larger half extent (BroadPhase::Drift::leewayShares): the share a collider
// starts with, the least and the most a share becomes, and what a share is multiplied by when the
// collider leaves along its axis (growth) or along the other axis only (shrink). Its swept bounds
// are widened by as much and a little more (for the rounding of bounds placed elsewhere), so they
// hold its bounds wherever it is within its leeway: two colliders whose bounds meet there have
// swept bounds that meet.
constexpr float LeewayShareStart = 0.5f;
constexpr float LeewayShareLeast = 0.15f;
constexpr float LeewayShareMost = 2.0f;
constexpr float LeewayGrowth = 2.0f;
constexpr float LeewayShrink = 0.6f;
constexpr float LeewayWidening = 1.01f;
// The recent candidates are merged into main once they outnumber this share of main.
constexpr std::size_t RecentShareOfMain = 4;
// When more colliders drift in a pass than DriftersRefoundMost plus one in DriftersRefoundShare
// of the swept bounds, the candidates are found anew rather than the drifters' pairs again.
constexpr std::size_t DriftersRefoundMost = 16;
constexpr std::size_t DriftersRefoundShare = 16;
// Swept bounds wider than WideFactor times the median width are listed apart (BroadPhase::Sweep);
// the others' widest is noted a little over (SweepWidthMargin), against the rounding of widths.
constexpr float WideFactor = 4.0f;
constexpr float SweepWidthMargin = 1.01f;
// Fewer keys than this are sorted by comparison, more by counting (SortUnique).
constexpr std::size_t CountingSortFrom = 512;

// Bounds that contain every point the shape tests can find overlapping (whatever the signs of the
// extents), widened against rounding and by `widen`; false for a shape that is not finite (its
// tests never overlap).
bool MakeBounds(Vector2 centre, Vector2 extents, Vector2 widen, std::uint32_t group, std::uint32_t index, Bounds& out) {
    const float ex = extents.x, ey = extents.y;
    const float margin = BoundsMargin(centre, extents), marginX = margin + widen.x, marginY = margin + widen.y;
    out = {centre.x - ex - marginX, centre.x + ex + marginX, centre.y - ey - marginY, centre.y + ey + marginY, group, index};
    return std::isfinite(out.minX) && std::isfinite(out.maxX) && std::isfinite(out.minY) && std::isfinite(out.maxY);
}

template <class A, class B>
bool Meet(const A& a, const B& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The collider's swept bounds, widened by its leeway (none for a static collider); its
// anchor records where it stands. False, with the anchor cleared, when it is not finite.
bool Sweepable(std::uint32_t kind, std::uint32_t index, const BroadPhaseStep& s, Bounds& out) {
    const PassShapes::SlotShape& shape = s.shapes.slotShapes[s.shapes.slotStart[kind] + index];
    const Vector2 e = s.shapes.slotPlaces[s.shapes.slotStart[kind] + index].extent, c = shape.centre;
    Vector2 leeway;
    if (Component_Collider::IsDynamicKind(static_cast<int>(kind)))
        leeway = s.broad.drift.leewayShares[kind][index] * std::max(e.x, e.y);
    const bool finite = MakeBounds(c, e, leeway * LeewayWidening, kind, index, out);
    s.broad.drift.anchors[kind][index] = finite ? SweepAnchor{c.x, c.y, e.x, e.y, leeway.x, leeway.y, true} : SweepAnchor{};
    return finite;
}

// Adds the bounds of the kind's active, finite shapes.
void AddBounds(Kind kind, const BroadPhaseStep& s) {
    const std::vector<Listed>& list = s.listed[kind];
    s.broad.drift.anchors[kind].assign(list.size(), SweepAnchor{});
    Bounds b;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].active && Sweepable(kind, static_cast<std::uint32_t>(i), s, b)) s.broad.sweep.bounds.push_back(b);
}

// Whether a coordinate is within a leeway of the anchor's.
bool Within(float at, float anchor, float leeway) { return std::fabs(at - anchor) <= leeway; }

// Whether a collider standing at `c` is within its leeway of its anchor.
bool WithinLeeway(const SweepAnchor& a, Vector2 c) { return Within(c.x, a.x, a.leewayX) && Within(c.y, a.y, a.leewayY); }

// Notes the dynamic colliders with bounds that have left their leeway, after the step's first
// pass (see BroadPhase::Drift::firstPass): only they can have drifted. A collider has bounds when it is
// active and finite.
void CollectMovedDrifters(Kind kind, const BroadPhaseStep& s) {
    const std::vector<SweepAnchor>& anchors = s.broad.drift.anchors[kind];
    const PassShapes::SlotShape* const shapes = s.shapes.slotShapes.data() + s.shapes.slotStart[kind];
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const SweepAnchor& a = anchors[i];
        const Vector2 c = shapes[i].centre;
        if (a.included && !WithinLeeway(a, c))
            s.broad.drift.drifters.push_back({kind, static_cast<std::uint32_t>(i)});
    }
}

// Notes the list's active colliders that have left their leeway or changed their extents; false
// when a shape without bounds (not finite) has become finite, which asks for a new sweep.
bool CollectDrifters(Kind kind, const BroadPhaseStep& s) {
    if (!s.broad.drift.firstPass) {
        if (Component_Collider::IsDynamicKind(static_cast<int>(kind))) CollectMovedDrifters(kind, s);
        return true;
    }
    const std::vector<Listed>& list = s.listed[kind];
    const std::vector<SweepAnchor>& anchors = s.broad.drift.anchors[kind];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].active) continue;
        const PassShapes::SlotShape& shape = s.shapes.slotShapes[s.shapes.slotStart[kind] + i];
        const Vector2 c = shape.centre, e = s.shapes.slotPlaces[s.shapes.slotStart[kind] + i].extent;
        const SweepAnchor& a = anchors[i];
        if (a.included) {
            if (!WithinLeeway(a, c) || e.x != a.ex || e.y != a.ey)
                s.broad.drift.drifters.push_back({kind, static_cast<std::uint32_t>(i)});
        } else {
            Bounds b;
            if (MakeBounds(c, e, {}, 0, 0, b)) return false;
        }
    }
    return true;
}

// The keys of the pairs between the collider (kind, i) and the partners of its trigger overlaps
// in progress, which are tested whatever their bounds since their parting is an exit.
void AddPartnerKeys(const Component_Collider& collider, Kind kind, std::uint32_t i, const BroadPhaseStep& s,
                    std::vector<PassKey>& out) {
    for (std::uint32_t k = 0; k < Component_Collider::PartnerKinds; ++k)
        for (const Entity p : collider.partners[k]) {
            const std::int32_t j = s.indexOf[k][p];
            PassKey key;
            if (j >= 0 && s.listed[k][static_cast<std::size_t>(j)].active &&
                KeyFor(kind, i, k, static_cast<std::uint32_t>(j), key))
                out.push_back(key);
        }
}

void AddPartnerKeys(Kind kind, const BroadPhaseStep& s) {
    const std::vector<Listed>& list = s.listed[kind];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].active) AddPartnerKeys(*list[i].collider, kind, static_cast<std::uint32_t>(i), s, s.broad.candidates.keys);
}

// Sorts the keys and drops repeats: a few by comparison, many by three rounds of a stable
// counting sort on ten bits each.
void SortUnique(std::vector<PassKey>& keys, std::vector<PassKey>& scratch) {
    if (keys.size() < CountingSortFrom) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return;
    }
    constexpr int Digit = 10;
    constexpr std::uint32_t Buckets = 1u << Digit;
    static_assert(3 * Digit >= KeyBits, "three rounds cover a key");
    // The three rounds' counts, taken in one reading of the keys.
    std::array<std::array<std::uint32_t, Buckets>, 3> counts{};
    for (const PassKey key : keys) {
        ++counts[0][key & (Buckets - 1)];
        ++counts[1][(key >> Digit) & (Buckets - 1)];
        ++counts[2][(key >> (2 * Digit)) & (Buckets - 1)];
    }
    scratch.resize(keys.size());
    for (int round = 0; round < 3; ++round) {
        const int shift = round * Digit;
        std::array<std::uint32_t, Buckets>& count = counts[static_cast<std::size_t>(round)];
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

std::array<std::uint16_t, 2> SlotsOf(const BroadPhaseStep& s, PassKey key) {
    const KeySides sides = Sides(key);
    return {static_cast<std::uint16_t>(s.shapes.slotStart[sides.outerKind] + sides.i),
            static_cast<std::uint16_t>(s.shapes.slotStart[sides.innerKind] + sides.j)};
}

void PlaceSlots(const BroadPhaseStep& s) {
    BroadPhase::Candidates& c = s.broad.candidates;
    c.collided.assign(c.keys.size(), 0);
    c.slots.resize(c.keys.size());
    for (std::size_t k = 0; k < c.keys.size(); ++k) c.slots[k] = SlotsOf(s, c.keys[k]);
}

// Lists the runs of the candidates in [begin, end) (BroadPhase::Run).
void MarkRuns(const BroadPhase::Candidates& c, std::size_t begin, std::size_t end, std::vector<BroadPhase::Run>& runs) {
    runs.clear();
    const PassKey* const keys = c.keys.data();
    for (std::size_t k = begin; k < end; ++k)
        if (k == begin || KeyRun(keys[k]) != KeyRun(keys[k - 1])) runs.push_back({static_cast<std::uint32_t>(k), c.slots[k][0]});
    runs.push_back({static_cast<std::uint32_t>(end), 0});
}

// Makes every candidate main and lists its runs and where each slot is the inner collider of one
// (BroadPhase::Candidates::innerPlaces); main holds no dropped candidate.
void IndexMain(const BroadPhaseStep& s) {
    BroadPhase::Candidates& c = s.broad.candidates;
    std::vector<std::uint32_t>& cursor = s.broad.scratch.innerCursor;
    c.mainCount = c.keys.size();
    MarkRuns(c, 0, c.mainCount, c.mainRuns);
    MarkRuns(c, c.mainCount, c.mainCount, c.recentRuns);
    const std::array<std::uint16_t, 2>* const slots = c.slots.data();
    c.innerStart.assign(s.shapes.spareSlot + 2, 0);
    for (std::size_t k = 0; k < c.mainCount; ++k) ++c.innerStart[slots[k][1] + 1u];
    std::partial_sum(c.innerStart.begin(), c.innerStart.end(), c.innerStart.begin());
    cursor.assign(c.innerStart.begin(), c.innerStart.end() - 1);
    c.innerPlaces.resize(c.mainCount);
    for (std::size_t k = 0; k < c.mainCount; ++k) c.innerPlaces[cursor[slots[k][1]]++] = static_cast<std::uint32_t>(k);
}

// Notes a swept bounds' width: listed apart when much wider than usual, else within `sweepWidth`
// (a little over, against the rounding of widths).
void NoteWidth(BroadPhase::Sweep& sweep, const Bounds& b) {
    const float width = b.maxX - b.minX;
    if (!(width <= sweep.wideLimit)) {
        const std::pair<std::uint32_t, std::uint32_t> named{b.group, b.index};
        if (std::find(sweep.wide.begin(), sweep.wide.end(), named) == sweep.wide.end()) sweep.wide.push_back(named);
    } else
        sweep.sweepWidth = std::max(sweep.sweepWidth, SweepWidthMargin * width);
}

// Finds the candidate pairs: the pairs whose widened bounds meet (a sweep along x) and the pairs
// in contact, as keys in the order of the full test of every pair.
void FindCandidates(const BroadPhaseStep& s) {
    BroadPhase::Sweep& sweep = s.broad.sweep;
    std::vector<Bounds>& bounds = sweep.bounds;
    bounds.clear();
    for (const Kind kind : Kinds) AddBounds(kind, s);
    std::sort(bounds.begin(), bounds.end(), [](const Bounds& a, const Bounds& b) { return a.minX < b.minX; });
    for (const Kind kind : Kinds) sweep.boundsAt[kind].assign(s.listed[kind].size(), -1);
    for (std::size_t k = 0; k < bounds.size(); ++k) sweep.boundsAt[bounds[k].group][bounds[k].index] = static_cast<std::int32_t>(k);
    sweep.widths.clear();
    for (const Bounds& b : bounds) sweep.widths.push_back(b.maxX - b.minX);
    sweep.wideLimit = 0.0f;
    if (!sweep.widths.empty()) {
        const auto middle = sweep.widths.begin() + static_cast<std::ptrdiff_t>(sweep.widths.size() / 2);
        std::nth_element(sweep.widths.begin(), middle, sweep.widths.end());
        sweep.wideLimit = WideFactor * *middle;
    }
    sweep.sweepWidth = 0.0f;
    sweep.wide.clear();
    for (const Bounds& b : bounds) NoteWidth(sweep, b);
    std::vector<PassKey>& keys = s.broad.candidates.keys;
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
    for (const Kind kind : {Kind::DynamicCircle, Kind::DynamicBox}) AddPartnerKeys(kind, s);
    SortUnique(keys, s.broad.scratch.sortKeys);
    PlaceSlots(s);
    IndexMain(s);
    s.broad.candidates.found = true;
}

// Writes to `out` the places of the candidates of the runs whose bounds meet, in order, and
// answers how many. The outer collider's bounds are loaded once for its run; dropped runs are
// passed over (a dropped candidate within a run meets nothing: its inner slot is the spare one).
std::size_t CollectLiveIn(const BroadPhaseStep& s, const std::vector<BroadPhase::Run>& runs, std::uint32_t* out) {
    const PassShapes::Reach* const reach = s.shapes.reach.data();
    const std::array<std::uint16_t, 2>* const slots = s.broad.candidates.slots.data();
    const std::uint32_t spare = s.shapes.spareSlot;
    std::size_t count = 0;
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        if (runs[r].outer == spare) continue;
        const ReachTest test(reach[runs[r].outer]);
        std::uint32_t k = runs[r].start;
        const std::uint32_t end = runs[r + 1].start;
        // Two at a time: the loop's own work is shared.
        for (; k + 2 <= end; k += 2) {
            out[count] = k;
            count += test.Meets(reach[slots[k][1]]);
            out[count] = k + 1;
            count += test.Meets(reach[slots[k + 1][1]]);
        }
        if (k < end) {
            out[count] = k;
            count += test.Meets(reach[slots[k][1]]);
        }
    }
    return count;
}

// Gives a scratch list room for at least `count` entries; only what is written is read, so it
// never shrinks (a shrink and a regrowth would fill the regrown part for nothing).
template <class T>
void RoomFor(std::vector<T>& scratch, std::size_t count) {
    if (scratch.size() < count) scratch.resize(count);
}

// Lists the candidates that can have an effect in the pass (see BroadPhase::Live).
void CollectLive(const BroadPhaseStep& s) {
    const BroadPhase::Candidates& c = s.broad.candidates;
    BroadPhase::Live& live = s.broad.live;
    const std::size_t total = c.keys.size();
    RoomFor(live.places, total);
    if (c.mainCount == total) {
        live.count = CollectLiveIn(s, c.mainRuns, live.places.data());
        return;
    }
    RoomFor(live.main, c.mainCount);
    RoomFor(live.recent, total - c.mainCount);
    const std::size_t inMain = CollectLiveIn(s, c.mainRuns, live.main.data());
    const std::size_t inRecent = CollectLiveIn(s, c.recentRuns, live.recent.data());
    const PassKey* const keys = c.keys.data();
    std::merge(live.main.begin(), live.main.begin() + static_cast<std::ptrdiff_t>(inMain), live.recent.begin(),
               live.recent.begin() + static_cast<std::ptrdiff_t>(inRecent), live.places.begin(),
               [keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    live.count = inMain + inRecent;
}

// Drops the main candidates of the drifted colliders in place: as the outer collider, a range of
// keys in each section of its kind; as the inner one, the places listed for it.
void DropMainCandidates(const BroadPhaseStep& s) {
    BroadPhase::Candidates& c = s.broad.candidates;
    const std::uint16_t spare = static_cast<std::uint16_t>(s.shapes.spareSlot);
    const std::array<std::uint16_t, 2> dropped{spare, spare};
    const auto first = c.keys.begin(), last = first + static_cast<std::ptrdiff_t>(c.mainCount);
    for (const auto& [kind, i] : s.broad.drift.drifters) {
        for (std::uint32_t section = 0; section < PassSectionCount; ++section) {
            if (PassSections[section].outer != kind) continue;
            const auto from = std::lower_bound(first, last, PairKey(section, i, 0, 0));
            const auto to = std::lower_bound(from, last, PairKey(section, i + 1, 0, 0));
            if (from == to) continue;
            std::fill(c.slots.begin() + (from - first), c.slots.begin() + (to - first), dropped);
            const std::uint32_t start = static_cast<std::uint32_t>(from - first);
            std::lower_bound(c.mainRuns.begin(), c.mainRuns.end(), start,
                             [](const BroadPhase::Run& run, std::uint32_t at) { return run.start < at; })
                ->outer = spare;
        }
        const std::uint32_t slot = s.shapes.slotStart[kind] + i;
        for (std::uint32_t n = c.innerStart[slot]; n < c.innerStart[slot + 1]; ++n) c.slots[c.innerPlaces[n]] = dropped;
    }
}

// Merges two runs of the candidates, [a, aEnd) less those `gone` names and all of [b, bEnd), in key
// order, into what follows `into` in the candidate arrays (their merged copies are the scratch).
template <class Gone>
void MergeRuns(BroadPhase& broad, std::size_t a, std::size_t aEnd, Gone gone, std::size_t b, std::size_t bEnd,
               std::size_t into) {
    BroadPhase::Candidates& c = broad.candidates;
    BroadPhase::Scratch& scratch = broad.scratch;
    const std::size_t most = (aEnd - a) + (bEnd - b);
    RoomFor(scratch.mergedKeys, most);
    RoomFor(scratch.mergedSlots, most);
    RoomFor(scratch.mergedCollided, most);
    const PassKey* const keys = c.keys.data();
    const std::array<std::uint16_t, 2>* const slots = c.slots.data();
    const std::uint8_t* const collided = c.collided.data();
    PassKey* const outKeys = scratch.mergedKeys.data();
    std::array<std::uint16_t, 2>* const outSlots = scratch.mergedSlots.data();
    std::uint8_t* const outCollided = scratch.mergedCollided.data();
    std::size_t out = 0;
    const auto take = [&](std::size_t k, bool kept) {
        outKeys[out] = keys[k];
        outSlots[out] = slots[k];
        outCollided[out] = collided[k];
        out += static_cast<std::size_t>(kept);
    };
    for (; b <= bEnd; ++b) {
        // The first run's keys before the next of the second run (all that are left after its last).
        const PassKey until = b < bEnd ? keys[b] : ~PassKey{0};
        for (; a < aEnd && keys[a] < until; ++a) take(a, !gone(slots[a]));
        if (b < bEnd) take(b, true);
    }
    if (into == 0) {
        // The merged copies are the whole of the candidates: they change places with them.
        c.keys.swap(scratch.mergedKeys);
        c.slots.swap(scratch.mergedSlots);
        c.collided.swap(scratch.mergedCollided);
        c.keys.resize(out);
        c.slots.resize(out);
        c.collided.resize(out);
        return;
    }
    c.keys.resize(into + out);
    c.slots.resize(into + out);
    c.collided.resize(into + out);
    std::copy(outKeys, outKeys + out, c.keys.begin() + static_cast<std::ptrdiff_t>(into));
    std::copy(outSlots, outSlots + out, c.slots.begin() + static_cast<std::ptrdiff_t>(into));
    std::copy(outCollided, outCollided + out, c.collided.begin() + static_cast<std::ptrdiff_t>(into));
}

// The recent run becomes its candidates that name no drifted collider, with the fresh ones.
void RenewRecent(const BroadPhaseStep& s) {
    BroadPhase::Candidates& c = s.broad.candidates;
    const std::size_t recentEnd = c.keys.size();
    for (const PassKey key : s.broad.scratch.fresh) {
        c.keys.push_back(key);
        c.slots.push_back(SlotsOf(s, key));
        c.collided.push_back(0);
    }
    const std::uint8_t* const drifted = s.broad.drift.drifted.data();
    MergeRuns(
        s.broad, c.mainCount, recentEnd,
        [drifted](std::array<std::uint16_t, 2> pair) { return (drifted[pair[0]] | drifted[pair[1]]) != 0; }, recentEnd,
        c.keys.size(), c.mainCount);
    MarkRuns(c, c.mainCount, c.keys.size(), c.recentRuns);
}

// Merges the recent run into main, leaving out the dropped candidates.
void MergeRecentIntoMain(const BroadPhaseStep& s) {
    const BroadPhase::Candidates& c = s.broad.candidates;
    const std::uint16_t spare = static_cast<std::uint16_t>(s.shapes.spareSlot);
    MergeRuns(
        s.broad, 0, c.mainCount, [spare](std::array<std::uint16_t, 2> pair) { return pair[0] == spare; }, c.mainCount,
        c.keys.size(), 0);
    IndexMain(s);
}

// Finds the pairs of the drifted colliders again: their bounds are swept anew from where they
// stand now against every other collider's, their contact partners are added again, and these
// fresh keys take the place of their old ones (see BroadPhase::Candidates).
void RefindDrifters(const BroadPhaseStep& s) {
    BroadPhase::Sweep& sweep = s.broad.sweep;
    BroadPhase::Drift& drift = s.broad.drift;
    std::vector<PassKey>& fresh = s.broad.scratch.fresh;
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    for (const auto& [kind, i] : drift.drifters) {
        Bounds& own = sweep.bounds[static_cast<std::size_t>(sweep.boundsAt[kind][i])];
        // Bounds that are not finite meet nothing (and go to the end of the order).
        if (Sweepable(kind, i, s, own))
            NoteWidth(sweep, own);
        else
            own.minX = own.minY = Infinity, own.maxX = own.maxY = -Infinity;
    }
    // Back in order of left edge (the drifters moved a little): an insertion sort.
    std::vector<Bounds>& bounds = sweep.bounds;
    for (std::size_t k = 1; k < bounds.size(); ++k) {
        if (!(bounds[k].minX < bounds[k - 1].minX)) continue;
        const Bounds moving = bounds[k];
        std::size_t m = k;
        for (; m > 0 && moving.minX < bounds[m - 1].minX; --m) {
            bounds[m] = bounds[m - 1];
            sweep.boundsAt[bounds[m].group][bounds[m].index] = static_cast<std::int32_t>(m);
        }
        bounds[m] = moving;
        sweep.boundsAt[moving.group][moving.index] = static_cast<std::int32_t>(m);
    }
    fresh.clear();
    for (const auto& [kind, i] : drift.drifters) {
        const Bounds& own = bounds[static_cast<std::size_t>(sweep.boundsAt[kind][i])];
        const auto pair = [&](const Bounds& other) {
            PassKey key;
            if (Meet(own, other) && (other.group != kind || other.index != i) &&
                KeyFor(kind, i, other.group, other.index, key))
                fresh.push_back(key);
        };
        // The usual bounds that can reach it start from its left edge less the widest of them.
        const float from = own.minX - sweep.sweepWidth;
        auto m = std::lower_bound(bounds.begin(), bounds.end(), from, [](const Bounds& b, float x) { return b.minX < x; });
        for (; m != bounds.end() && m->minX <= own.maxX; ++m) pair(*m);
        for (const auto& [g, j] : sweep.wide)
            if (sweep.boundsAt[g][j] >= 0) pair(bounds[static_cast<std::size_t>(sweep.boundsAt[g][j])]);
        // A static collider's partners are dynamic colliders, whose keys name them as outer.
        AddPartnerKeys(*s.listed[kind][i].collider, static_cast<Kind>(kind), i, s, fresh);
    }
    SortUnique(fresh, s.broad.scratch.sortKeys);

    // The old candidates of the drifters go; every fresh key names a drifter, so none is an old
    // one kept.
    drift.drifted.resize(s.shapes.reach.size(), 0);
    for (const auto& [kind, i] : drift.drifters) drift.drifted[s.shapes.slotStart[kind] + i] = 1;
    DropMainCandidates(s);
    RenewRecent(s);
    for (const auto& [kind, i] : drift.drifters) drift.drifted[s.shapes.slotStart[kind] + i] = 0;
    const BroadPhase::Candidates& c = s.broad.candidates;
    if (RecentShareOfMain * (c.keys.size() - c.mainCount) > c.mainCount) MergeRecentIntoMain(s);
}

// Adapts the leeway shares of the drifted colliders to how they left (BroadPhase::Drift::leewayShares);
// a collider that only changed its extents keeps its shares.
void AdaptLeeways(const BroadPhaseStep& s) {
    for (const auto& [kind, i] : s.broad.drift.drifters) {
        const SweepAnchor& a = s.broad.drift.anchors[kind][i];
        const Vector2 c = s.shapes.slotShapes[s.shapes.slotStart[kind] + i].centre;
        const bool leftX = !Within(c.x, a.x, a.leewayX), leftY = !Within(c.y, a.y, a.leewayY);
        if (!leftX && !leftY) continue;
        const auto adapt = [](float& share, bool left) {
            share = left ? std::min(LeewayGrowth * share, LeewayShareMost) : std::max(LeewayShrink * share, LeewayShareLeast);
        };
        Vector2& share = s.broad.drift.leewayShares[kind][i];
        adapt(share.x, leftX);
        adapt(share.y, leftY);
    }
}

} // namespace

// Brings the candidates up to date with the pass: found anew when there are none for these
// lists, when a shape has become finite, or when many colliders drifted; else the drifted
// colliders' pairs are found again. Then lists the live ones.
void RefreshCandidates(const BroadPhaseStep& s) {
    s.broad.drift.drifters.clear();
    bool sweepAgain = !s.broad.candidates.found;
    for (const Kind kind : Kinds) sweepAgain = sweepAgain || !CollectDrifters(kind, s);
    AdaptLeeways(s);
    s.broad.drift.firstPass = false;
    if (sweepAgain ||
        s.broad.drift.drifters.size() > DriftersRefoundMost + s.broad.sweep.bounds.size() / DriftersRefoundShare)
        FindCandidates(s);
    else if (!s.broad.drift.drifters.empty())
        RefindDrifters(s);
    CollectLive(s);
}

// Keeps the candidates of the last step when the lists hold the same colliders with the same
// activity (the drift check then catches every move and resize since); else they are found anew.
void KeepOrDropCandidates(const BroadPhaseStep& s) {
    s.broad.drift.firstPass = true;
    for (const Kind kind : Kinds) {
        const std::vector<Listed>& now = s.listed[kind];
        std::vector<Listed>& then = s.broad.candidates.swept[kind];
        if (!std::equal(now.begin(), now.end(), then.begin(), then.end(), [](const Listed& x, const Listed& y) {
                return x.collider == y.collider && x.active == y.active;
            })) {
            s.broad.candidates.found = false;
            s.broad.drift.leewayShares[kind].assign(now.size(), {LeewayShareStart, LeewayShareStart});
            // Only the colliders and their activity are compared, so an equal list is kept as it is.
            then = now;
        }
    }
}

} // namespace physics_step
