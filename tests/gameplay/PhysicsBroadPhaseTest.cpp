// The pass keys of the broad phase: each field read back as written, and keys ordered as the
// pass tests the pairs.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "gameplay/PhysicsBroadPhase.h"

namespace {

using namespace physics_step;

struct KeyFields {
    std::uint32_t section, outer, innerList, inner;
};

TEST(PhysicsBroadPhase, AKeyGivesBackItsFields) {
    const KeyFields cases[] = {
        {0, 0, 0, 0},
        {PassSectionCount - 1, IndexMask, 1, IndexMask},
        {2, 1, 1, 0},
        {3, Limits::MaxEntities - 1, 0, Limits::MaxEntities - 1},
        {4, 4095, 1, 4096},
    };
    for (const KeyFields& f : cases) {
        const PassKey key = PairKey(f.section, f.outer, f.innerList, f.inner);
        EXPECT_EQ(KeySection(key), f.section);
        EXPECT_EQ(KeyOuter(key), f.outer);
        EXPECT_EQ(KeyInnerList(key), f.innerList);
        EXPECT_EQ(KeyInner(key), f.inner);
        EXPECT_EQ(KeyRun(key), KeyRun(PairKey(f.section, f.outer, 0, 0))) << "one run per section and outer collider";
        EXPECT_LT(key >> KeyBits, 1u) << "only the key's bits are used";
        const KeySides sides = Sides(key);
        EXPECT_EQ(sides.outerKind, PassSections[f.section].outer);
        EXPECT_EQ(sides.innerKind, PassSections[f.section].inner[f.innerList]);
        EXPECT_EQ(sides.i, f.outer);
        EXPECT_EQ(sides.j, f.inner);
    }
}

TEST(PhysicsBroadPhase, KeysOrderAsThePassTestsThePairs) {
    // Each a pair the pass tests after the one before: by section, outer collider, inner list and
    // inner collider, the earlier fields first.
    const KeyFields inOrder[] = {
        {0, 0, 0, 5}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, IndexMask, 1, IndexMask}, {1, 0, 0, 0}, {4, 2, 0, 3},
    };
    for (std::size_t k = 1; k < sizeof inOrder / sizeof inOrder[0]; ++k) {
        const KeyFields& a = inOrder[k - 1];
        const KeyFields& b = inOrder[k];
        EXPECT_LT(PairKey(a.section, a.outer, a.innerList, a.inner), PairKey(b.section, b.outer, b.innerList, b.inner))
            << "case " << k;
    }
}

} // namespace
