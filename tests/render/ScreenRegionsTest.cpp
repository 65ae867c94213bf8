/*
 * Checks two pieces of screen-space arithmetic against slow but obvious reference calculations:
 * cutting a view into pieces by the regions that overlap it, and finding the rectangle a 3D box
 * takes up in a view. The split is judged pixel by pixel, working out afresh which regions hold a
 * pixel and looking for the piece that covers it. The rectangle is judged by projecting a grid of
 * points from the box and requiring the visible ones to fall inside. Both tests are tables of
 * named rows and treat rectangles as half-open: x0 and y0 belong to them, x1 and y1 do not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/ScreenRegions.h"

namespace {

// A perspective projection (vertical field of view 90 degrees, square) looking down -z from the origin.
Matrix4 LookingDownMinusZ() {
    Matrix4 m;
    m.m[0] = 1.0f;
    m.m[5] = 1.0f;
    // Depth terms for near 0.1 and far 100, as in the ortho view below: -(100 + 0.1) / (100 - 0.1)
    // is about -1.002, and m[14] is -2 * 100 * 0.1 / 99.9, about -0.2002.
    m.m[10] = -1.002f;
    // Puts -z into w, so the divide by w shrinks things with distance and points ahead get a
    // positive w.
    m.m[11] = -1.0f;
    m.m[14] = -0.2002f;
    return m;
}

// Every pixel of the view lies in exactly one piece, and that piece is held by exactly the regions
// the pixel lies in; pieces held alike next to each other along a row, or of the same span on top
// of each other, are merged.
TEST(ScreenRegions, TheSplitCoversEachPixelOnceWithTheRegionsThatHoldIt) {
    constexpr int W = 40, H = 30;
    struct Row {
        const char* name;
        std::vector<ScreenRect> regions;
        std::size_t pieces;  // 0: not checked
    };
    // Piece counts follow from the merging. One box inside gives 5: the strips above and below,
    // and left, box and right between them. The column beside a box gives 6: the column stays one
    // piece over the full height, then one piece above the box, three across its rows and one
    // below.
    const Row rows[] = {
        {"no region", {}, 1},
        {"the whole view", {{0, 0, W, H}}, 1},
        {"larger than the view", {{-5, -5, W + 5, H + 5}}, 1},
        {"an empty region", {{10, 10, 10, 20}}, 1},
        {"out of view", {{W + 1, 0, W + 9, H}}, 1},
        {"one inside", {{10, 5, 20, 25}}, 5},
        {"touching the left edge", {{0, 0, 20, 30}}, 2},
        {"a column beside a box", {{0, 0, 10, 30}, {20, 10, 30, 20}}, 6},
        {"two overlapping", {{5, 5, 25, 20}, {15, 10, 35, 28}}, 0},
        {"nested", {{2, 2, 38, 28}, {10, 10, 20, 20}}, 0},
        {"side by side, same rows", {{0, 5, 10, 25}, {10, 5, 20, 25}}, 0},
        {"three crossing", {{0, 10, W, 20}, {15, 0, 25, H}, {5, 5, 35, 25}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<ScreenPiece> pieces = SplitScreen(W, H, row.regions);
        if (row.pieces != 0) {
            EXPECT_EQ(pieces.size(), row.pieces);
        }
        // The pixel loop cannot notice an empty piece, since it covers no pixel, so it is looked
        // for here.
        for (const ScreenPiece& piece : pieces) EXPECT_FALSE(piece.rect.Empty());
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                std::uint32_t held = 0;
                for (std::size_t k = 0; k < row.regions.size(); ++k) {
                    const ScreenRect& r = row.regions[k];
                    // Bit k stands for regions[k], the same numbering the pieces must use in their
                    // mask.
                    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) held |= 1u << k;
                }
                int covering = 0;
                for (const ScreenPiece& piece : pieces) {
                    const ScreenRect& r = piece.rect;
                    if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) continue;
                    ++covering;
                    EXPECT_EQ(piece.regions, held) << x << ", " << y;
                }
                // Fails on a gap (0) as well as an overlap (2 or more), and ends the test at the
                // first such pixel instead of reporting up to 1200 of them.
                ASSERT_EQ(covering, 1) << x << ", " << y;
            }
        }
    }
}

// A box's rectangle holds where every point of the box shows; a box out of view gives an empty one,
// a box reaching behind the eye none.
TEST(ScreenRegions, ABoxShowsInsideItsRectangle) {
    constexpr int W = 160, H = 90;
    const Matrix4 ortho = Matrix4::Ortho(-8.0f, 8.0f, -4.5f, 4.5f, 0.1f, 100.0f);
    const Matrix4 perspective = LookingDownMinusZ();
    struct Row {
        const char* name;
        const Matrix4& clip;
        Vector3 lo, hi;
        bool bounded;
        bool empty;
    };
    const Row rows[] = {
        {"ortho, inside", ortho, {-2.0f, -1.0f, -3.0f}, {1.0f, 2.0f, -1.0f}, true, false},
        {"ortho, across the edge", ortho, {6.0f, -9.0f, -3.0f}, {12.0f, 0.0f, -1.0f}, true, false},
        {"ortho, out of view", ortho, {9.0f, -1.0f, -3.0f}, {12.0f, 1.0f, -1.0f}, true, true},
        {"perspective, ahead", perspective, {-1.0f, -1.0f, -6.0f}, {2.0f, 0.5f, -4.0f}, true, false},
        {"perspective, off to the side", perspective, {20.0f, -1.0f, -6.0f}, {22.0f, 1.0f, -4.0f}, true, true},
        {"perspective, around the eye", perspective, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts out of range, so a call that reports success without filling in the rectangle
        // fails the checks against 0 below.
        ScreenRect rect{-1, -1, -1, -1};
        ASSERT_EQ(BoxOnScreen(row.clip, row.lo, row.hi, W, H, rect), row.bounded);
        // With w reaching zero or below inside the box, dividing by it bounds nothing, so the
        // rectangle is not looked at.
        if (!row.bounded) continue;
        EXPECT_EQ(rect.Empty(), row.empty);
        EXPECT_GE(rect.x0, 0);
        EXPECT_GE(rect.y0, 0);
        EXPECT_LE(rect.x1, W);
        EXPECT_LE(rect.y1, H);
        // Eleven steps per axis include both ends, so the box's corners are among the 1331 points.
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                for (int k = 0; k <= 10; ++k) {
                    const Vector3 p{row.lo.x + (row.hi.x - row.lo.x) * i / 10.0f, row.lo.y + (row.hi.y - row.lo.y) * j / 10.0f,
                                    row.lo.z + (row.hi.z - row.lo.z) * k / 10.0f};
                    const float* m = row.clip.m;
                    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
                    // Matrices are column-major; the divide gives -1..1, which is then scaled to
                    // pixels. In the ortho view x = -2 gives -0.25, then 0.375, then pixel 60 of
                    // 160.
                    const float x = ((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w * 0.5f + 0.5f) * W;
                    const float y = ((m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w * 0.5f + 0.5f) * H;
                    // Points outside the view have no pixel to be held. For the rows expected to
                    // be empty this skips the whole grid.
                    if (x < 0.0f || x >= W || y < 0.0f || y >= H) continue;
                    EXPECT_TRUE(x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1) << x << ", " << y;
                }
            }
        }
    }
}

} // namespace
