#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/PhysicsShapes.h"

namespace {

// What a shape test answers: whether the shapes overlap and, when they do, the contact.
struct Answer {
    bool overlap;
    float penetration;
    Vector2 normal;
};

// The answers are exact where the inputs make them so; otherwise within a few units of rounding.
void ExpectAnswer(bool overlap, const ShapeContact& contact, const Answer& expected) {
    ASSERT_EQ(overlap, expected.overlap);
    if (!expected.overlap) return;
    EXPECT_NEAR(contact.penetration, expected.penetration, 1e-6f * (1.0f + std::fabs(expected.penetration)));
    EXPECT_NEAR(contact.normal.x, expected.normal.x, 1e-6f);
    EXPECT_NEAR(contact.normal.y, expected.normal.y, 1e-6f);
}

BoxShape MakeBox(Vector2 centre, float halfWidth, float halfHeight) {
    return {centre, halfWidth, halfHeight, BoxMin(centre, halfWidth, halfHeight), BoxMax(centre, halfWidth, halfHeight),
            HalfDiagonal(halfWidth, halfHeight)};
}

TEST(PhysicsShapes, CircleAgainstCircle) {
    struct Case {
        const char* what;
        Vector2 b;  // A stands at the origin; both have radius 1
        Answer expected;
    };
    const Case cases[] = {
        {"overlapping: the normal points from B towards A", {1.5f, 0.0f}, {true, 0.5f, {-1.0f, 0.0f}}},
        {"overlapping on a slant", {0.6f, -0.8f}, {true, 1.0f, {-0.6f, 0.8f}}},
        {"just touching is apart", {2.0f, 0.0f}, {false, 0.0f, {}}},
        {"coincident centres push along +y by both radii", {0.005f, 0.0f}, {true, 2.0f, {0.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeContact contact;
        ExpectAnswer(CircleVsCircle(CircleShape{{0.0f, 0.0f}, 1.0f}, CircleShape{c.b, 1.0f}, &contact), contact, c.expected);
    }
}

TEST(PhysicsShapes, BoxAgainstBox) {
    struct Case {
        const char* what;
        Vector2 b;  // A stands at the origin; both have half extents (1, 1)
        Answer expected;
    };
    const Case cases[] = {
        {"the smaller overlap is along x", {1.5f, 0.5f}, {true, 0.5f, {-1.0f, 0.0f}}},
        {"the smaller overlap is along y", {-0.25f, -1.75f}, {true, 0.25f, {0.0f, 1.0f}}},
        {"a tie goes along y", {1.5f, 1.5f}, {true, 0.5f, {0.0f, -1.0f}}},
        {"touching edges overlap by nothing", {2.0f, 0.5f}, {true, 0.0f, {-1.0f, 0.0f}}},
        {"apart along one axis", {2.5f, 0.0f}, {false, 0.0f, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeContact contact;
        ExpectAnswer(BoxVsBox(MakeBox({0.0f, 0.0f}, 1.0f, 1.0f), MakeBox(c.b, 1.0f, 1.0f), &contact), contact, c.expected);
    }
}

TEST(PhysicsShapes, CircleAgainstBox) {
    struct Case {
        const char* what;
        Vector2 circle;  // radius 0.5, against the box at the origin with half extents (2, 1)
        Answer expected;
    };
    const Case cases[] = {
        // A centre inside pushes out through the nearest edge: top, right, bottom, left on ties.
        {"inside, nearest the top", {0.0f, 0.75f}, {true, 0.75f, {0.0f, 1.0f}}},
        {"inside, nearest the right", {1.75f, 0.0f}, {true, 0.75f, {1.0f, 0.0f}}},
        {"inside, nearest the bottom", {0.0f, -0.75f}, {true, 0.75f, {0.0f, -1.0f}}},
        {"inside, nearest the left", {-1.75f, 0.0f}, {true, 0.75f, {-1.0f, 0.0f}}},
        {"inside, as near the top as the right", {1.5f, 0.5f}, {true, 1.0f, {0.0f, 1.0f}}},
        {"inside, as near the bottom as the left", {-1.5f, -0.5f}, {true, 1.0f, {0.0f, -1.0f}}},
        {"centre on the top edge", {0.0f, 1.0f}, {true, 0.5f, {0.0f, 1.0f}}},
        // Outside, facing an edge: pushed along its normal.
        {"above the top", {0.5f, 1.25f}, {true, 0.25f, {0.0f, 1.0f}}},
        {"beside the right", {2.25f, 0.5f}, {true, 0.25f, {1.0f, 0.0f}}},
        {"below the bottom", {-0.5f, -1.25f}, {true, 0.25f, {0.0f, -1.0f}}},
        {"beside the left", {-2.25f, -0.5f}, {true, 0.25f, {-1.0f, 0.0f}}},
        {"touching the top edge by nothing", {0.0f, 1.5f}, {true, 0.0f, {0.0f, 1.0f}}},
        // Outside, beyond an edge's ends: the nearest corner.
        {"off the top right corner", {2.1875f, 1.25f}, {true, 0.1875f, {0.6f, 0.8f}}},
        {"off the bottom left corner", {-2.25f, -1.1875f}, {true, 0.1875f, {-0.8f, -0.6f}}},
        {"straight above a corner", {2.0f, 1.25f}, {true, 0.25f, {0.0f, 1.0f}}},
        {"near a corner but apart", {2.36f, 1.36f}, {false, 0.0f, {}}},
        {"far away", {5.0f, 5.0f}, {false, 0.0f, {}}},
    };
    const BoxShape box = MakeBox({0.0f, 0.0f}, 2.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeContact contact;
        ExpectAnswer(CircleVsBox(box, CircleShape{c.circle, 0.5f}, &contact), contact, c.expected);
        EXPECT_EQ(CircleVsBox(box, CircleShape{c.circle, 0.5f}, nullptr), c.expected.overlap) << "without a contact";
    }
}

TEST(PhysicsShapes, CircleAgainstBoxFarFromTheOrigin) {
    // Coordinates beyond 2^60, where products of differences could overflow: the same rules hold.
    // All values are powers of two or sums of two, so every answer is exact.
    const float big = std::ldexp(1.0f, 62), unit = std::ldexp(1.0f, 60), half = std::ldexp(1.0f, 59);
    const BoxShape box = MakeBox({big, 0.0f}, unit, unit);
    struct Case {
        const char* what;
        Vector2 circle;  // radius 2^60
        Answer expected;
    };
    const Case cases[] = {
        {"above the top", {big, unit + half}, {true, half, {0.0f, 1.0f}}},
        {"beside the left", {big - unit - half, 0.0f}, {true, half, {-1.0f, 0.0f}}},
        {"inside, nearest the right", {big + half, 0.0f}, {true, unit + half, {1.0f, 0.0f}}},
        {"apart", {big, 4.0f * unit}, {false, 0.0f, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeContact contact;
        ExpectAnswer(CircleVsBox(box, CircleShape{c.circle, unit}, &contact), contact, c.expected);
    }
}

} // namespace
