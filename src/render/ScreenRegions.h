#pragma once
// Regions of the framebuffer: where a box of the world can show through a camera, and a split of
// the view into pieces by a few such regions, each piece knowing which regions hold it. A full-screen
// pass that only needs some work inside some regions draws each piece, scissored, with the work its
// regions ask for. Plain maths, no GL.
#include <cstdint>
#include <vector>

#include "core/Matrix4.h"
#include "core/Vector.h"

// A rectangle of the framebuffer in pixels, [x0, x1) x [y0, y1); empty when x1 <= x0 or y1 <= y0.
struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// The pixels of a w x h framebuffer where a point of the box [lo, hi] can show through `clip`
// (projection x view): the rectangle around its corners' projections, one pixel wider, within the
// framebuffer (empty when the box is out of view). False when that cannot be bounded (a corner on
// or behind the eye's plane): the caller takes the whole framebuffer.
bool BoxOnScreen(const Matrix4& clip, const Vector3& lo, const Vector3& hi, int w, int h, ScreenRect& rect);

// A piece of a split view and the regions that hold it (bit k: regions[k]).
struct ScreenPiece {
    ScreenRect rect;
    std::uint32_t regions = 0;
};

// The w x h view split by the edges of `regions` (at most 32) into pieces that cover every pixel
// once; next to each other pieces held by the same regions are merged (along rows, then upwards
// where the pieces have the same span), so a view no region divides is one piece.
std::vector<ScreenPiece> SplitScreen(int w, int h, const std::vector<ScreenRect>& regions);
