#pragma once
// A UI font: one GL_RED texture per character code 0..127, made with FreeType at one pixel height,
// and the same glyphs rendered again at a ladder of smaller heights (from half the font's height,
// FontSizeSteps per halving, down to FontSmallestSize). Text shown at half the font's height or less
// is drawn from the rendering nearest the height it is shown at, so it keeps the thin strokes that a
// glyph shrunk many times would lose (a large bitmap sampled at a few points skips them).
//
// The glyph table always has one entry per code, indexed by the code: a glyph that FreeType cannot
// load (or every glyph of a font file that cannot be opened) is an empty entry (no texture, no size,
// no advance), so a missing glyph never shifts the others. Bytes of 128 and above have no glyph:
// they are neither drawn nor advance the pen.
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/GlName.h"
#include "core/Vector.h"

class Shader;

struct Character {
    GlTexture texture;           // 0: the glyph did not load
    std::int32_t width = 0;      // bitmap width in pixels
    std::int32_t rows = 0;       // bitmap height
    std::int32_t bearingX = 0;   // bitmap left offset
    std::int32_t bearingY = 0;   // bitmap top offset above the baseline
    std::uint32_t advance = 0;   // horizontal advance in 1/64 pixel
};

inline constexpr int FontGlyphCount = 128;
// The smaller renderings of a font: the first at half its pixel height, then FontSizeSteps heights
// per halving, the smallest FontSmallestSize pixels (text shown smaller still is drawn from it).
inline constexpr int FontSizeSteps = 4;
inline constexpr std::uint64_t FontSmallestSize = 4;

// The glyphs of one font at one pixel height, one entry per code as in Font::glyphs.
struct GlyphSet {
    std::uint64_t pixelSize = 0;
    std::vector<Character> glyphs;
};

class Font {
public:
    std::uint64_t pixelSize = 0;
    std::string path;
    std::vector<Character> glyphs;  // FontGlyphCount entries once loaded
    // The smaller renderings, largest first, half pixelSize and below. Only their bitmaps are drawn:
    // the line's layout (advances, the baseline) is always the one of `glyphs`, scaled.
    std::vector<GlyphSet> smaller;

    // Moved, never copied: a move takes the glyphs and their textures, which are deleted with the
    // font (main thread, when a context is current).

    // Renders the glyphs of the font file at path (relative to the working directory) at the given
    // pixel height, and at the smaller heights of the ladder. Sets GL_UNPACK_ALIGNMENT to 1, which
    // stays. A file FreeType cannot open gives a font of empty glyphs, with a warning naming the file.
    static Font Load(const std::string& path, std::uint64_t pixelSize);

    // Draws the characters first..last (inclusive indices) of text, each where it stands when the
    // whole text is laid out as one line centred on the anchor (fractions of the game camera's
    // viewport) plus the offset, its baseline a quarter of the scaled pixel size below that point.
    // One draw per glyph. A line shown small draws each glyph from the smaller rendering nearest the
    // height it is shown at (pixelSize x scale, see SetFor), scaled from that rendering's height, its
    // bitmap's corner on a whole pixel. Leaves blending disabled with the function (GL_ONE, GL_ZERO).
    void DrawText(const Shader* shader, const std::string& text, float anchorX, float anchorY, float z, float offsetX,
                  float offsetY, float scale, const Vector4& colour, std::int32_t first, std::int32_t last) const;

    // The glyph of a byte, or null for bytes outside 0..127 and glyphs that did not load.
    const Character* Glyph(unsigned char code) const;

    // The rendering text of the given shown pixel height is drawn from: the one of `smaller` nearest
    // that height by ratio, or null (draw from `glyphs`) for a height more than half a step of the
    // ladder above its first rendering, or that is not a positive number.
    const GlyphSet* SetFor(float shownSize) const;
};
