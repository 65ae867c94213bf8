// The physics code's four-lane forms against their one-float forms, bit for bit: the lane
// operations themselves, the contact response, the pass bounds and their test, and a circle
// against the four edges of a box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/CollisionManifold.h"
#include "gameplay/PhysicsLanes.h"
#include "gameplay/PhysicsPassShapes.h"
#include "gameplay/PhysicsShapes.h"

namespace {

using physics_lanes::Float4;
using physics_lanes::Mask4;

std::uint32_t BitsOf(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

struct Lanes {
    float at[4];
};
Lanes LanesOf(Float4 a) {
    Lanes out;
    physics_lanes::Store(out.at, a);
    return out;
}

// Expects lane i of `lanes` to hold exactly `one[i]`, the one-float form's answer.
void ExpectLanesAre(Float4 lanes, const float (&one)[4], const char* what) {
    const Lanes got = LanesOf(lanes);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(BitsOf(got.at[i]), BitsOf(one[i])) << what << ", lane " << i << ": " << got.at[i] << " against " << one[i];
}
void ExpectMaskIs(Mask4 mask, const bool (&one)[4], const char* what) {
    // Lane i sits in bit i, and the shift binds tighter than &, so the test below reads (bits >>
    // i) & 1. A value of 9, binary 1001, means that lanes 0 and 3 are set.
    const int bits = physics_lanes::Bits(mask);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((bits >> i & 1) != 0, one[i]) << what << ", lane " << i;
}

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();

// Values where lane and scalar forms could part: signed zeros, infinities, not a number, the
// smallest normal and subnormal, and ordinary values.
const float Edgy[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, -3.5f, 1e30f, Infinity, -Infinity, NotANumber,
                      std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};

TEST(PhysicsLanes, EachOperationIsTheScalarOneInEachLane) {
    using namespace physics_lanes;
    constexpr std::size_t N = sizeof Edgy / sizeof Edgy[0];
    // Every ordered pair of the values, four pairs at a time.
    std::vector<float> as, bs;
    // Both orders of a pair matter: with a signed zero or a not-a-number, Min and Max may depend
    // on which operand comes first. The second value runs fastest, so the first group sets 0.0f
    // against 0.0f, -0.0f, 1.0f and -1.0f.
    for (const float a : Edgy)
        for (const float b : Edgy) {
            as.push_back(a);
            bs.push_back(b);
        }
    // Holds just when the table's length is even: its 12 values give 144 pairs. With 13 there
    // would be 169, and the last Load would read past the end of both vectors.
    static_assert((N * N) % 4 == 0, "whole lanes");
    for (std::size_t k = 0; k < as.size(); k += 4) {
        const float* a = &as[k];
        const float* b = &bs[k];
        const Float4 x = Load(a), y = Load(b);
        float one[4];
        bool mask[4];
        // Overwrites `one` on each call, so the check of a result must come before the next
        // operation is evaluated. One-operand operations take the second value too and ignore it.
        const auto each = [&](auto op) {
            for (int i = 0; i < 4; ++i) one[i] = op(a[i], b[i]);
        };
        const auto eachMask = [&](auto op) {
            for (int i = 0; i < 4; ++i) mask[i] = op(a[i], b[i]);
        };
        each([](float p, float q) { return p + q; });
        ExpectLanesAre(x + y, one, "+");
        each([](float p, float q) { return p - q; });
        ExpectLanesAre(x - y, one, "-");
        each([](float p, float q) { return p * q; });
        ExpectLanesAre(x * y, one, "*");
        each([](float p, float q) { return p / q; });
        ExpectLanesAre(x / y, one, "/");
        each([](float p, float) { return -p; });
        ExpectLanesAre(-x, one, "negation");
        each([](float p, float) { return std::fabs(p); });
        ExpectLanesAre(Abs(x), one, "Abs");
        each([](float p, float) { return Sqrt(p); });
        ExpectLanesAre(Sqrt(x), one, "Sqrt");
        each([](float p, float q) { return Min(p, q); });
        ExpectLanesAre(Min(x, y), one, "Min");
        each([](float p, float q) { return Max(p, q); });
        ExpectLanesAre(Max(x, y), one, "Max");
        each([](float p, float q) { return Select(p < q, p, q); });
        ExpectLanesAre(Select(x < y, x, y), one, "Select");
        eachMask([](float p, float q) { return p < q; });
        ExpectMaskIs(x < y, mask, "<");
        eachMask([](float p, float q) { return p <= q; });
        ExpectMaskIs(x <= y, mask, "<=");
        eachMask([](float p, float q) { return p == q; });
        ExpectMaskIs(x == y, mask, "==");
        // The one comparison here that is true when an operand is not a number, even against
        // itself, so a lane form built as less-or-greater would fail on those pairs.
        eachMask([](float p, float q) { return p != q; });
        ExpectMaskIs(x != y, mask, "!=");
        // For ordered values this amounts to p == q. With a not-a-number the negated half is true
        // but p <= q is false, so the lane must come out clear.
        eachMask([](float p, float q) { return !(p < q) && p <= q; });
        ExpectMaskIs((!(x < y)) & (x <= y), mask, "! and &");
    }
}

TEST(PhysicsLanes, MovingLanesAround) {
    using namespace physics_lanes;
    const float r[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    Float4 columns[4];
    Transpose(r[0], r[1], r[2], r[3], columns);
    for (int c = 0; c < 4; ++c) ExpectLanesAre(columns[c], {r[0][c], r[1][c], r[2][c], r[3][c]}, "a column");
    Transpose(columns[0], columns[1], columns[2], columns[3]);
    for (int c = 0; c < 4; ++c) ExpectLanesAre(columns[c], r[c], "a row again");
    const Float4 x(1.0f, 2.0f, 3.0f, 4.0f);
    // Each template argument names the source lane for the result lane at its place. This pattern
    // is its own inverse, so it would pass with source and destination mixed up; the next one,
    // which repeats lane 0 and leaves lane 2 out, would not.
    ExpectLanesAre(Pick<2, 3, 0, 1>(x), {3.0f, 4.0f, 1.0f, 2.0f}, "lanes picked");
    ExpectLanesAre(Pick<0, 0, 3, 1>(x), {1.0f, 1.0f, 4.0f, 2.0f}, "lanes picked again");
    ExpectLanesAre(LowHalves(x, Float4(5.0f, 6.0f, 7.0f, 8.0f)), {1.0f, 2.0f, 5.0f, 6.0f}, "low halves");
    ExpectLanesAre(LoadPair(r[2]), {9.0f, 10.0f, 0.0f, 0.0f}, "a pair");
    EXPECT_EQ(Lane<0>(x), 1.0f);
    EXPECT_EQ(Lane<3>(x), 4.0f);
    // The 7 stands guard behind the pair: a store of all four lanes would put 3 there and write
    // past the array's end.
    float pair[3] = {0.0f, 0.0f, 7.0f};
    StorePair(pair, x);
    EXPECT_EQ(pair[0], 1.0f);
    EXPECT_EQ(pair[1], 2.0f);
    EXPECT_EQ(pair[2], 7.0f) << "only two are stored";
    ExpectMaskIs(MaskOf(true, false, false, true), {true, false, false, true}, "a mask of named lanes");
    EXPECT_TRUE(AllSet(MaskOf(true, true, true, true)));
    EXPECT_FALSE(AllSet(MaskOf(true, true, false, true)));
}

// A contact side: a missing body is velocity 0, masses 0 and elasticity 1 (ContactSide's
// defaults); an immovable one has masses 0 and its velocity and elasticity.
struct Side {
    Vector2 velocity;
    float invMass;  // 0: immovable; < 0: no body
    float elasticity;
    // Fills a ContactSide from the compact form, with the sign of invMass choosing the case. An
    // inverse mass of 4 gives mass 0.25 and invMass 4; for 0 the division is skipped and the
    // masses keep their defaults.
    ContactSide Read() const {
        ContactSide side;
        if (invMass < 0.0f) return side;
        side.velocity = velocity;
        side.elasticity = elasticity;
        if (invMass > 0.0f) {
            side.mass = 1.0f / invMass;
            side.invMass = invMass;
        }
        return side;
    }
};
struct Contact {
    Side a, b;
    float penetration;
    Vector2 normal;
};

TEST(PhysicsLanes, TheContactResponseInLanesIsTheOneFloatResponse) {
    // Cases of every branch (both sides movable, one immovable or missing, both immovable; a zero,
    // unit or long normal; within and beyond the slop), then many drawn at random.
    std::vector<Contact> contacts = {
        {{{1.0f, 0.0f}, 1.0f, 0.2f}, {{0.0f, 0.0f}, 1.0f / 3.0f, 0.8f}, 0.53f, {-1.0f, 0.0f}},
        {{{1.0f, 0.0f}, 1.0f, 0.2f}, {{}, -1.0f, 1.0f}, 0.53f, {-2.0f, 0.0f}},
        {{{}, 0.0f, 0.5f}, {{0.0f, -2.0f}, 4.0f, 0.3f}, 0.01f, {0.0f, 1.0f}},
        {{{}, 0.0f, 0.5f}, {{}, 0.0f, 0.5f}, 0.53f, {0.6f, 0.8f}},
        {{{}, -1.0f, 1.0f}, {{3.0f, 1.0f}, 2.0f, 0.0f}, 0.2f, {0.0f, 0.0f}},
        {{{-1.0f, 2.0f}, 1.25f, 0.0f}, {{}, 0.0f, 1.0f}, 0.0f, {0.3f, -0.4f}},
        {{{0.5f, 0.5f}, 1e-30f, 0.9f}, {{-0.5f, 0.25f}, 1e30f, 0.1f}, 2.0f, {-1e-20f, 1e-20f}},
    };
    std::mt19937 random(48);
    std::uniform_real_distribution<float> speed(-20.0f, 20.0f), invMass(0.0f, 4.0f), share(0.0f, 1.0f),
        depth(0.0f, 1.0f), axis(-3.0f, 3.0f);
    const auto side = [&] {
        // One draw sorts the sides: about a tenth have no body, a tenth are immovable and the rest
        // are movable. The braces below evaluate from left to right, so the order of the draws is
        // fixed even though a movable side takes one draw more.
        const float pick = share(random);
        return Side{{speed(random), speed(random)}, pick < 0.1f ? -1.0f : pick < 0.2f ? 0.0f : invMass(random), share(random)};
    };
    // With the 7 cases written out this makes 1004 contacts, or 251 whole groups. The padding loop
    // below starts to matter when either number changes.
    for (int n = 0; n < 997; ++n) {
        const Side a = side(), b = side();
        contacts.push_back({a, b, depth(random), {axis(random), axis(random)}});
    }
    while (contacts.size() % 4 != 0) contacts.push_back(contacts[contacts.size() % 7]);

    // This order must match that of `fields` further down, and the comparison relies on it: 0 and
    // 1 are the normal, 2 to 5 belong to side A and 6 to 9 to side B.
    const auto fieldsOf = [](const ContactResponse<float>& r) {
        return std::vector<float>{r.normalX, r.normalY, r.forceAX, r.forceAY, r.moveAX, r.moveAY,
                                  r.forceBX, r.forceBY, r.moveBX, r.moveBY};
    };
    for (std::size_t k = 0; k < contacts.size(); k += 4) {
        ContactSide a[4], b[4];
        float depths[4], normalX[4], normalY[4], elasticityA[4], elasticityB[4];
        ContactResponse<float> one[4];
        for (int i = 0; i < 4; ++i) {
            const Contact& c = contacts[k + static_cast<std::size_t>(i)];
            a[i] = c.a.Read();
            b[i] = c.b.Read();
            depths[i] = c.penetration;
            normalX[i] = c.normal.x;
            normalY[i] = c.normal.y;
            elasticityA[i] = a[i].elasticity;
            elasticityB[i] = b[i].elasticity;
            one[i] = ContactResponseOf<float>({a[i].velocity.x, a[i].velocity.y, a[i].mass, a[i].invMass, a[i].elasticity},
                                              {b[i].velocity.x, b[i].velocity.y, b[i].mass, b[i].invMass, b[i].elasticity},
                                              c.penetration, c.normal.x, c.normal.y);
        }
        // Transpose reads four floats from each side starting at velocity.x, so velocity.x,
        // velocity.y, mass and invMass must lie next to each other in ContactSide in that order.
        // Elasticity is the fifth value and comes in through an array of its own. Reordering those
        // fields would put values in the wrong columns.
        const auto sideLanes = [](const ContactSide (&s)[4], const float (&elasticity)[4]) {
            Float4 columns[4];
            physics_lanes::Transpose(&s[0].velocity.x, &s[1].velocity.x, &s[2].velocity.x, &s[3].velocity.x, columns);
            return ContactSideLanes<Float4>{columns[0], columns[1], columns[2], columns[3], physics_lanes::Load(elasticity)};
        };
        const ContactResponse<Float4> lanes =
            ContactResponseOf(sideLanes(a, elasticityA), sideLanes(b, elasticityB), physics_lanes::Load(depths),
                              physics_lanes::Load(normalX), physics_lanes::Load(normalY));
        const Float4 fields[] = {lanes.normalX, lanes.normalY, lanes.forceAX, lanes.forceAY, lanes.moveAX,
                                 lanes.moveAY,  lanes.forceBX, lanes.forceBY, lanes.moveBX, lanes.moveBY};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("contact " + std::to_string(k + static_cast<std::size_t>(i)));
            EXPECT_EQ((physics_lanes::Bits(lanes.appliesA) >> i & 1) != 0, one[i].appliesA);
            EXPECT_EQ((physics_lanes::Bits(lanes.appliesB) >> i & 1) != 0, one[i].appliesB);
            const std::vector<float> expected = fieldsOf(one[i]);
            for (std::size_t f = 0; f < expected.size(); ++f) {
                // Only the amounts of a side that applies are read.
                const bool read = f < 2 ? one[i].appliesA || one[i].appliesB : f < 6 ? one[i].appliesA : one[i].appliesB;
                // Where just side A applies, fields 0 to 5 are compared and 6 to 9 passed over;
                // where neither side applies, no field is. The lane form is free to leave other
                // values in those places.
                if (read) {
                    EXPECT_EQ(BitsOf(LanesOf(fields[f]).at[i]), BitsOf(expected[f])) << "field " << f;
                }
            }
        }
    }
}

// The bounds of a shape as its definition gives them, one float at a time.
physics_step::PassShapes::Reach OneFloatReach(bool trigger, Vector2 c, Vector2 e) {
    using physics_step::BoundsMargin;
    using Reach = physics_step::PassShapes::Reach;
    // A trigger reaches over the whole plane. Because the edge comparisons are <= and an infinity
    // equals itself, it meets even the empty bounds returned below: -inf <= -inf and inf <= inf
    // both hold.
    if (trigger) return Reach::Of(-Infinity, -Infinity, Infinity, Infinity);
    const float margin = BoundsMargin(c, e);
    // The operations run from left to right, extent first and margin second. As results are
    // compared by bits, another grouping could round differently and fail.
    const float minX = c.x - e.x - margin, minY = c.y - e.y - margin, maxX = c.x + e.x + margin, maxY = c.y + e.y + margin;
    // Takes in infinite and not-a-number edges as well as overflow: a centre at 3e38 with half
    // width 1e38 ends beyond the largest float, about 3.4e38. Such a shape gets bounds whose
    // minimum lies above their maximum, which meet neither finite bounds nor each other.
    if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY)))
        return Reach::Of(Infinity, Infinity, -Infinity, -Infinity);
    return Reach::Of(minX, minY, maxX, maxY);
}

TEST(PhysicsLanes, PassBoundsAreTheirOneFloatDefinition) {
    using physics_step::PassShapes;
    using physics_step::ReachOf;
    using physics_step::ReachTest;
    std::mt19937 random(480);
    std::uniform_real_distribution<float> place(-1000.0f, 1000.0f), extent(0.0f, 3.0f);
    std::vector<std::pair<Vector2, Vector2>> shapes = {
        {{0.0f, 0.0f}, {0.5f, 0.5f}},          {{-0.0f, 1e-30f}, {0.0f, 0.0f}},
        {{3e38f, 0.0f}, {1e38f, 1.0f}},        {{1.0f, -Infinity}, {1.0f, 1.0f}},
        {{NotANumber, 0.0f}, {1.0f, 1.0f}},    {{2.0f, 2.0f}, {Infinity, 0.5f}},
        {{1.0f, 1.0f}, {0.5f, 0.5f}},          {{2.0f, 1.0f}, {0.5f, 0.5f}},
        {{1.0f + 1e-6f, 1.0f}, {0.5f, 0.5f}},  {{1.0f, 2.0f + 2e-5f}, {0.5f, 0.5f}},
    };
    for (int n = 0; n < 300; ++n) {
        const Vector2 c{place(random), place(random)};
        shapes.push_back({c, {extent(random), extent(random)}});
        // A neighbour close enough that the bounds meet or just miss.
        shapes.push_back({{c.x + extent(random) * 2.0f, c.y - extent(random) * 2.0f}, {extent(random), extent(random)}});
    }
    std::vector<PassShapes::Reach> reach;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const auto& [c, e] = shapes[k];
        // Picks shapes 5, 22, 39 and so on. Shape 5 has an infinite half width, but the trigger
        // case is settled before the finite check, so it still reaches over the whole plane.
        const bool trigger = k % 17 == 5;
        reach.push_back(ReachOf(trigger, c, e));
        const PassShapes::Reach one = OneFloatReach(trigger, c, e);
        const PassShapes::Reach& got = reach.back();
        SCOPED_TRACE("shape " + std::to_string(k));
        EXPECT_EQ(BitsOf(got.maxX), BitsOf(one.maxX));
        EXPECT_EQ(BitsOf(got.maxY), BitsOf(one.maxY));
        EXPECT_EQ(BitsOf(got.negMinX), BitsOf(one.negMinX));
        EXPECT_EQ(BitsOf(got.negMinY), BitsOf(one.negMinY));
    }
    // The test of two bounds is the four comparisons of their edges.
    for (std::size_t k = 0; k < reach.size(); ++k) {
        const ReachTest test(reach[k]);
        // Each entry is tried against itself and up to 23 that follow, which takes in the
        // neighbour pushed right after a shape. Empty bounds do not even meet themselves, as inf
        // <= -inf is false.
        for (std::size_t m = k; m < reach.size() && m < k + 24; ++m) {
            const PassShapes::Reach &a = reach[k], &b = reach[m];
            const bool meet = -a.negMinX <= b.maxX && -a.negMinY <= b.maxY && -b.negMinX <= a.maxX && -b.negMinY <= a.maxY;
            EXPECT_EQ(test.Meets(b), meet ? 1u : 0u) << "bounds " << k << " and " << m;
        }
    }
}

TEST(PhysicsLanes, TheEdgesInLanesAreTheEdgesOneAtATime) {
    // Circles all around boxes near and far from the origin (beyond 2^60 the lanes leave it to the
    // edges one at a time), touching edges, corners, nothing, and standing on the edges' lines;
    // both forms give the same answer and contact, bit for bit.
    std::mt19937 random(4848);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.05f, 3.0f);
    int edgeContacts = 0;
    for (const float far : {0.0f, 1000.0f, -3e5f, std::ldexp(1.0f, 61)}) {
        for (int n = 0; n < 2000; ++n) {
            // Sizes grow with the distance, by a factor of 2 at 1000 and 301 at 3e5. Floats just
            // above 2^61 lie 2^38 apart, so a box of ordinary size would shrink to a point there.
            const float halfWidth = size(random) * (1.0f + std::fabs(far) * 1e-3f);
            const float halfHeight = n % 5 == 0 ? halfWidth : size(random) * (1.0f + std::fabs(far) * 1e-3f);
            const Vector2 centre{far + unit(random), far * 0.5f + unit(random)};
            const BoxShape box{centre, halfWidth, halfHeight, BoxMin(centre, halfWidth, halfHeight),
                               BoxMax(centre, halfWidth, halfHeight), HalfDiagonal(halfWidth, halfHeight)};
            const float radius = size(random) * (1.0f + std::fabs(far) * 1e-3f);
            Vector2 at{centre.x + (halfWidth + radius) * 1.2f * unit(random), centre.y + (halfHeight + radius) * 1.2f * unit(random)};
            // Some on an edge's line, or level with a corner.
            if (n % 7 == 1) at.x = box.max.x;
            if (n % 11 == 2) at.y = box.min.y;
            const CircleShape circle{at, radius};
            ShapeContact lanes, one;
            const bool overlapLanes = physics_shapes::EdgeOrCornerInLanes(box, circle, &lanes);
            const bool overlapOne = physics_shapes::EdgeOrCorner(box, circle, &one);
            ASSERT_EQ(overlapLanes, overlapOne) << "box at " << centre.x << ", " << centre.y << ", circle at " << at.x << ", " << at.y;
            if (!overlapOne) continue;
            EXPECT_EQ(BitsOf(lanes.penetration), BitsOf(one.penetration));
            EXPECT_EQ(BitsOf(lanes.normal.x), BitsOf(one.normal.x));
            EXPECT_EQ(BitsOf(lanes.normal.y), BitsOf(one.normal.y));
            // An edge pushes along an axis, so one component of its normal is zero. A corner met
            // straight along an axis counts here as well, so the count is an approximate one.
            edgeContacts += (one.normal.x == 0.0f || one.normal.y == 0.0f) ? 1 : 0;
            EXPECT_EQ(physics_shapes::EdgeOrCornerInLanes(box, circle, nullptr), overlapOne) << "without a contact";
        }
    }
    EXPECT_GT(edgeContacts, 1000) << "the cases reach the edges";

    // A grid of eighths around boxes of whole and half sizes, where every difference is exact:
    // circles touching an edge or a corner by nothing, centres level with a corner or on an
    // edge's line.
    for (const Vector2 centre : {Vector2{0.5f, -0.25f}, Vector2{1024.0f, -2048.0f}}) {
        // With radius 0.5 the circle at i = 20, j = 0 stands 2.5 from the centre, where it touches
        // the right edge by exactly nothing.
        for (const float radius : {0.5f, 0.25f, 1.0f}) {
            const BoxShape box{centre, 2.0f, 1.0f, BoxMin(centre, 2.0f, 1.0f), BoxMax(centre, 2.0f, 1.0f), HalfDiagonal(2.0f, 1.0f)};
            // The grid reaches 3.5 by 2.5 from the centre. The largest circle, of radius 1,
            // touches at 3 and 2, so the outer rows lie clear of the box.
            for (int i = -28; i <= 28; ++i)
                for (int j = -20; j <= 20; ++j) {
                    const CircleShape circle{{centre.x + 0.125f * static_cast<float>(i), centre.y + 0.125f * static_cast<float>(j)}, radius};
                    ShapeContact lanes, one;
                    const bool overlapLanes = physics_shapes::EdgeOrCornerInLanes(box, circle, &lanes);
                    const bool overlapOne = physics_shapes::EdgeOrCorner(box, circle, &one);
                    ASSERT_EQ(overlapLanes, overlapOne) << "circle at " << i << ", " << j << " eighths, radius " << radius;
                    if (!overlapOne) continue;
                    EXPECT_EQ(BitsOf(lanes.penetration), BitsOf(one.penetration));
                    EXPECT_EQ(BitsOf(lanes.normal.x), BitsOf(one.normal.x));
                    EXPECT_EQ(BitsOf(lanes.normal.y), BitsOf(one.normal.y));
                }
        }
    }
}

} // namespace
