#pragma once
// The colliders of one physics step, listed by kind as PhysicsManager lists them, and the order
// in which a pass pairs them: the order of the test of every pair, which the broad phase keeps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/Component_Collider.h"

class Component_Rigidbody;

namespace physics_step {

using Kind = Component_Collider::PartnerKind;
inline constexpr std::size_t KindCount = Component_Collider::PartnerKinds;
// Every kind, in the order of the lists.
inline constexpr Kind Kinds[] = {Kind::StaticCircle, Kind::StaticBox, Kind::DynamicCircle, Kind::DynamicBox};
static_assert(sizeof Kinds / sizeof Kinds[0] == KindCount, "every kind once");

// A listed collider as the passes see it: the component and its rigid body (neither moves while
// the passes run: no script runs before the events are delivered), its entity's activity in this
// system, and its entity's place among the pass's actors (broad-phase passes).
struct Listed {
    Component_Collider* collider;
    Component_Rigidbody* body;
    bool active;
    std::int32_t actor;
};

// The step's colliders, one list per kind (indexed by Kind), each in PhysicsManager's order.
using ListedColliders = std::array<std::vector<Listed>, KindCount>;
// Index of each entity in the list of each kind (-1 when not listed there).
using ListIndices = std::array<std::vector<std::int32_t>, KindCount>;

// A section of a pass: each collider of the outer list (always dynamic) against each collider of
// its inner lists, inner list 0 and then 1; against its own list, only the later colliders.
struct PassSection {
    Kind outer;
    std::uint32_t inners;
    Kind inner[2];
};
// The sections in the order a pass runs them.
inline constexpr PassSection PassSections[] = {
    {Kind::DynamicCircle, 1, {Kind::StaticCircle, Kind::StaticCircle}},  // circles on static circles
    {Kind::DynamicCircle, 1, {Kind::StaticBox, Kind::StaticBox}},        // circles on static boxes
    {Kind::DynamicBox, 2, {Kind::StaticCircle, Kind::StaticBox}},        // boxes on statics
    {Kind::DynamicCircle, 2, {Kind::DynamicCircle, Kind::DynamicBox}},   // circles on dynamics
    {Kind::DynamicBox, 1, {Kind::DynamicBox, Kind::DynamicBox}},         // boxes on later boxes
};
inline constexpr std::uint32_t PassSectionCount = sizeof PassSections / sizeof PassSections[0];

// Whether the test of every pair meets the collider (kind, i) in a pass, where firstActive[k] is
// the place of the first active collider of list k: as the outer collider of a section with an
// inner collider to pair, or as the inner one of an active outer collider.
inline bool MetInPass(const ListedColliders& listed, const std::array<std::size_t, KindCount>& firstActive, Kind kind,
                      std::size_t i) {
    for (const PassSection& section : PassSections)
        for (std::uint32_t n = 0; n < section.inners; ++n) {
            const Kind inner = section.inner[n];
            const bool own = inner == section.outer;
            if (section.outer == kind && listed[inner].size() > (own ? i + 1 : 0)) return true;
            if (inner == kind && firstActive[section.outer] < (own ? i : listed[section.outer].size())) return true;
        }
    return false;
}

} // namespace physics_step
