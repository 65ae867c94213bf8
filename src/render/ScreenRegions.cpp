/*
 * Finds which part of the screen a 3D box covers, and cuts the screen into rectangles by the
 * regions that cover them. BoxOnScreen projects a box to a pixel rectangle. SplitScreen takes a
 * list of such rectangles and returns pieces that do not overlap and together fill the screen,
 * each with a bit mask of the regions holding it.
 */
#include "render/ScreenRegions.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Returns false, with rect untouched, when a corner is not in front of the eye; that does not mean
// the box is out of view. A box wholly to one side returns true with an empty rect. With w = 800,
// x from -0.5 to 0.5 after the divide gives 200 to 600, widened by a pixel to 199 and 601.
bool BoxOnScreen(const Matrix4& clip, const Vector3& lo, const Vector3& hi, int w, int h, ScreenRect& rect) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    constexpr float Far = std::numeric_limits<float>::max();
    float x0 = Far, y0 = Far, x1 = -Far, y1 = -Far;
    const float* m = clip.m;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // Dividing by a w of zero or less would give a meaningless or mirrored position. The
        // negated test also rejects NaN.
        if (!(cw > 1e-6f)) return false;
        const float x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / cw;
        const float y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / cw;
        x0 = std::min(x0, (x * 0.5f + 0.5f) * fw);
        x1 = std::max(x1, (x * 0.5f + 0.5f) * fw);
        y0 = std::min(y0, (y * 0.5f + 0.5f) * fh);
        y1 = std::max(y1, (y * 0.5f + 0.5f) * fh);
    }
    // Far outside the view the projections can exceed an int: clamp as floats first.
    rect = {static_cast<int>(std::clamp(std::floor(x0) - 1.0f, 0.0f, fw)),
            static_cast<int>(std::clamp(std::floor(y0) - 1.0f, 0.0f, fh)),
            static_cast<int>(std::clamp(std::ceil(x1) + 1.0f, 0.0f, fw)),
            static_cast<int>(std::clamp(std::ceil(y1) + 1.0f, 0.0f, fh))};
    return true;
}

namespace {

// The sorted, distinct edges along one axis: 0, `size` and every region's edges within them.
std::vector<int> SplitEdges(int size, const std::vector<ScreenRect>& regions, int ScreenRect::*from,
                            int ScreenRect::*to) {
    std::vector<int> edges{0, size};
    for (const ScreenRect& r : regions) {
        if (r.Empty()) continue;
        edges.push_back(std::clamp(r.*from, 0, size));
        edges.push_back(std::clamp(r.*to, 0, size));
    }
    std::sort(edges.begin(), edges.end());
    // Repeated edges would make cells of zero width.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

} // namespace

// A 100 by 100 screen with one region from (20, 30) to (60, 80) has x edges 0, 20, 60, 100 and y
// edges 0, 30, 80, 100, and yields five pieces: a full-width strip at each end and three between.
// Bit k of the mask stands for regions[k], so there may be at most 32 regions.
std::vector<ScreenPiece> SplitScreen(int w, int h, const std::vector<ScreenRect>& regions) {
    const std::vector<int> xs = SplitEdges(w, regions, &ScreenRect::x0, &ScreenRect::x1);
    const std::vector<int> ys = SplitEdges(h, regions, &ScreenRect::y0, &ScreenRect::y1);
    std::vector<ScreenPiece> pieces;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        // This row's pieces: its cells, next ones held by the same regions merged.
        std::vector<ScreenPiece> row;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            std::uint32_t held = 0;
            for (std::size_t k = 0; k < regions.size(); ++k) {
                const ScreenRect& r = regions[k];
                // Every region edge is also a cell edge, so a cell lies wholly inside a region or
                // wholly outside it.
                if (!r.Empty() && r.x0 <= xs[i] && xs[i + 1] <= r.x1 && r.y0 <= ys[j] && ys[j + 1] <= r.y1)
                    held |= 1u << k;
            }
            if (!row.empty() && row.back().regions == held)
                row.back().rect.x1 = xs[i + 1];
            else
                row.push_back({{xs[i], ys[j], xs[i + 1], ys[j + 1]}, held});
        }
        // A piece right above one of the same span held alike grows that one.
        for (const ScreenPiece& piece : row) {
            const auto under = std::find_if(pieces.begin(), pieces.end(), [&](const ScreenPiece& p) {
                return p.rect.y1 == ys[j] && p.rect.x0 == piece.rect.x0 && p.rect.x1 == piece.rect.x1 &&
                       p.regions == piece.regions;
            });
            if (under != pieces.end())
                under->rect.y1 = ys[j + 1];
            else
                pieces.push_back(piece);
        }
    }
    return pieces;
}
