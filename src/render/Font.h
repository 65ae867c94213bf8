#pragma once
// A UI font: one GL_RED texture per character code 0..127, made with FreeType at one pixel height.
// Text shown at half that height or less is drawn from the same glyphs rendered at a height of a
// ladder (FontLadder) nearest the one it is shown at, so it keeps the thin strokes that a glyph
// shrunk many times would lose (a large bitmap sampled at a few points skips them). Each such
// rendering is made the first time text is drawn at its height, and kept with the font.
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
// The ladder of a font's smaller renderings: the first at half its pixel height, then FontSizeSteps
// heights per halving, the smallest FontSmallestSize pixels (text shown smaller still is drawn from it).
inline constexpr int FontSizeSteps = 4;
inline constexpr std::uint64_t FontSmallestSize = 4;

// The heights of the ladder of a font of the given pixel height, largest first.
std::vector<std::uint64_t> FontLadder(std::uint64_t pixelSize);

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
    // The smaller renderings made so far (see Smaller), in the order they were made. Only their
    // bitmaps are drawn: the line's layout (advances, the baseline) is always that of `glyphs`.
    mutable std::vector<GlyphSet> smaller;

    // Moved, never copied: a move takes the glyphs and their textures, which are deleted with the
    // font (main thread, when a context is current).

    // Renders the glyphs of the font file at path (relative to the working directory) at the given
    // pixel height. Sets GL_UNPACK_ALIGNMENT to 1, which stays. A file FreeType cannot open gives a
    // font of empty glyphs, with a warning naming the file.
    static Font Load(const std::string& path, std::uint64_t pixelSize);

    // Draws the characters first..last (inclusive indices) of text, each where it stands when the
    // whole text is laid out as one line centred on the anchor (fractions of the game camera's
    // viewport) plus the offset, its baseline a quarter of the scaled pixel size below that point.
    // One draw per glyph. A line shown small draws each glyph from the smaller rendering nearest the
    // height it is shown at (pixelSize x scale, see SmallerSize), scaled from that rendering's
    // height, its bitmap's corner on a whole pixel; the first such draw makes the rendering.
    // Leaves blending disabled with the function (GL_ONE, GL_ZERO).
    void DrawText(const Shader* shader, const std::string& text, float anchorX, float anchorY, float z, float offsetX,
                  float offsetY, float scale, const Vector4& colour, std::int32_t first, std::int32_t last) const;

    // The glyph of a byte, or null for bytes outside 0..127 and glyphs that did not load.
    const Character* Glyph(unsigned char code) const;

    // The height of the ladder text shown at the given pixel height is drawn from: the one nearest
    // by ratio, or 0 (the font's own glyphs) for a height more than half a step above the ladder's
    // first, or that is not a positive number.
    std::uint64_t SmallerSize(float shownSize) const;
    // The rendering at a height, made from the font file the first time it is asked for (a file
    // that cannot be opened gives empty glyphs, drawn from the font's own). Main thread, with the
    // GL context current; the reference holds until the next call.
    const GlyphSet& Smaller(std::uint64_t height) const;
};
