/*
 * Turns a font file into one texture per character code and draws a line of text as textured
 * quads. The full-size glyphs alone fix the layout: drawing first sums their advances to centre
 * the line, then walks a pen along it. The shown height decides whether a quad takes its bitmap
 * from them or from a cached smaller rendering. Both sets come from the same rendering function,
 * so one code indexes either.
 */
#include "render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H


#include <cmath>
#include <utility>

#include "core/Log.h"
#include "core/Matrix4.h"
#include "render/Shader.h"
#include "render/UIQuad.h"

const Character* Font::Glyph(unsigned char code) const {
    if (code >= glyphs.size()) return nullptr;
    const Character& g = glyphs[code];
    return g.texture != 0 ? &g : nullptr;
}

namespace {

// Every glyph of the face at its current pixel height into glyphs (FontGlyphCount entries); a glyph
// FreeType cannot load stays empty.
void RenderGlyphs(FT_Face face, std::vector<Character>& glyphs) {
    for (int code = 0; code < FontGlyphCount; ++code) {
        // FreeType reuses the face's single glyph slot, so each bitmap must be uploaded and its
        // measures copied before the next load.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        Character& g = glyphs[static_cast<std::size_t>(code)];
        // A texture name marks the glyph as loaded, whatever its bitmap's size: a space has an
        // empty bitmap but must still advance the pen.
        g.texture.Generate();
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(slot->bitmap.width),
                     static_cast<GLsizei>(slot->bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, slot->bitmap.buffer);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g.width = static_cast<std::int32_t>(slot->bitmap.width);
        g.rows = static_cast<std::int32_t>(slot->bitmap.rows);
        g.bearingX = slot->bitmap_left;
        g.bearingY = slot->bitmap_top;
        g.advance = static_cast<std::uint32_t>(slot->advance.x);
    }
}

} // namespace

namespace {

// FreeType and the face of the font file at the given pixel height; false (nothing to release)
// when either cannot be had, with the reason.
bool OpenFace(const std::string& path, std::uint64_t pixelSize, FT_Library& library, FT_Face& face, std::string& why) {
    if (FT_Init_FreeType(&library) != 0) {
        why = "FreeType could not start";
        return false;
    }
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        // The library has already started here, and the caller releases nothing after a failure.
        FT_Done_FreeType(library);
        why = "the file cannot be opened as a font; its text is not drawn";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    return true;
}

// The glyphs of the font file at the pixel height (FontGlyphCount entries; all empty when the file
// cannot be opened, with a warning when `warn` is set).
std::vector<Character> RenderFont(const std::string& path, std::uint64_t pixelSize, bool warn) {
    std::vector<Character> glyphs(FontGlyphCount);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string why;
    if (!OpenFace(path, pixelSize, library, face, why)) {
        if (warn) Debug::Warn("font \"" + path + "\": " + why);
        return glyphs;
    }
    // One-byte pixels come in tightly packed rows. Under GL's default alignment of 4, a bitmap 5
    // pixels wide would be read as if its rows were 8 bytes apart, and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    RenderGlyphs(face, glyphs);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The face goes before its library, since releasing the library destroys its faces too.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyphs;
}

} // namespace

Font Font::Load(const std::string& path, std::uint64_t pixelSize) {
    Font font;
    font.pixelSize = pixelSize;
    font.path = path;
    font.glyphs = RenderFont(path, pixelSize, true);
    return font;
}

std::vector<std::uint64_t> FontLadder(std::uint64_t pixelSize) {
    std::vector<std::uint64_t> heights;
    std::uint64_t above = pixelSize;
    // Starts at half the height and divides by 2^(1/4) each step. A height of 48 gives 24, 20, 17,
    // 14, 12, 10, 8, 7, 6, 5, 4.
    for (int step = FontSizeSteps;; ++step) {
        const double exact = static_cast<double>(pixelSize) * std::exp2(-static_cast<double>(step) / FontSizeSteps);
        // Half a pixel below the smallest size still rounds up to it. A font under 7 pixels stops
        // at once and has an empty ladder.
        if (exact < static_cast<double>(FontSmallestSize) - 0.5) break;
        const auto height = static_cast<std::uint64_t>(std::llround(exact));
        // Rounding can repeat a height near the bottom: for 48, the exact 3.57 rounds to the 4
        // already listed.
        if (height >= above) continue;
        heights.push_back(height);
        above = height;
    }
    return heights;
}

std::uint64_t Font::SmallerSize(float shownSize) const {
    const std::vector<std::uint64_t> ladder = FontLadder(pixelSize);
    // Written as a negated comparison so that NaN also returns 0.
    if (ladder.empty() || !(shownSize > 0.0f)) return 0;
    // Above the ladder by more than half a step: the font's own glyphs, shrunk at most about twice.
    const double shown = static_cast<double>(shownSize);
    if (shown > static_cast<double>(ladder.front()) * std::exp2(0.5 / FontSizeSteps)) return 0;
    // The logarithm compares ratios: shown at 18.5, 20 (1.081 times) beats 17 (1.088 times),
    // though both are 1.5 pixels away. On a tie the larger height stays, as it comes first.
    const auto distance = [shown](std::uint64_t height) { return std::abs(std::log(static_cast<double>(height) / shown)); };
    std::uint64_t chosen = ladder.front();
    for (std::uint64_t height : ladder)
        if (distance(height) < distance(chosen)) chosen = height;
    return chosen;
}

const GlyphSet& Font::Smaller(std::uint64_t height) const {
    for (const GlyphSet& set : smaller)
        if (set.pixelSize == height) return set;
    // Growing the vector may move the sets, which ends references returned earlier.
    GlyphSet& set = smaller.emplace_back();
    set.pixelSize = height;
    // The set is kept even when the file cannot be opened, so later draws do not try the file
    // again.
    set.glyphs = RenderFont(path, height, false);
    return set;
}

void Font::DrawText(const Shader* shader, const std::string& text, float anchorX, float anchorY, float z,
                    float offsetX, float offsetY, float scale, const Vector4& colour, std::int32_t first,
                    std::int32_t last) const {
    float W = 0.0f, H = 0.0f;
    if (shader == nullptr || !UIViewportSize(W, H)) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (shader->Use()) {
        const UniformLocations& u = shader->Uniforms();
        Vector3 zAxis{0.0f, 0.0f, z};
        SetUniformMat4Checked(u.model, Matrix4::Translate(Matrix4::Identity(), zAxis));
        SetUniformMat4Checked(u.projection, UIProjection(W, H));
        SetUniformVec4Checked(u.mainDiffuseColour, colour);
        glActiveTexture(GL_TEXTURE0);

        float total = 0.0f;
        // Must add up the same whole-pixel steps as the pen below, or the line is off centre. An
        // advance of 650 counts as 10 pixels, 15 at scale 1.5.
        for (char c : text)
            if (const Character* g = Glyph(static_cast<unsigned char>(c))) total += static_cast<float>(g->advance >> 6) * scale;

        // Pen and baseline count from the viewport's centre; x and y add the half size back. With
        // W 1920, anchor 0.5, no offset and a total of 200, a first glyph without bearing starts
        // at 860.
        float pen = anchorX * W - W / 2.0f + offsetX;
        const float base = anchorY * H - H / 2.0f + offsetY;
        const float size = static_cast<float>(pixelSize);
        const std::uint64_t smallHeight = SmallerSize(size * scale);
        const GlyphSet* set = smallHeight != 0 ? &Smaller(smallHeight) : nullptr;
        std::int32_t i = 0;
        for (char c : text) {
            const Character* g = Glyph(static_cast<unsigned char>(c));
            if (g != nullptr) {
                if (i >= first && i <= last) {
                    // The glyph's bitmap: from the smaller rendering when there is one (scaled from its
                    // own height, on whole pixels), else the font's own.
                    const Character* small = set != nullptr ? &set->glyphs[static_cast<unsigned char>(c)] : nullptr;
                    const bool fromSmall = small != nullptr && small->texture != 0;
                    const Character& d = fromSmall ? *small : *g;
                    // Makes up the difference between the ladder height and the shown one: size 48
                    // at scale 0.4 shows 19.2 pixels, drawn from the 20 pixel set at 0.96.
                    const float s = fromSmall ? size * scale / static_cast<float>(set->pixelSize) : scale;
                    float x = pen + static_cast<float>(d.bearingX) * s - total / 2.0f + W / 2.0f;
                    // rows - bearingY is the part of the bitmap below the baseline, so letters
                    // with descenders start lower.
                    float y = base - static_cast<float>(d.rows - d.bearingY) * s - size * 0.25f * scale + H / 2.0f;
                    if (fromSmall) x = std::round(x), y = std::round(y);
                    const float w = static_cast<float>(d.width) * s, h = static_cast<float>(d.rows) * s;
                    // Two triangles of x, y, u, v. The top edge takes v = 0 because the bitmap's
                    // first row is its top one.
                    const float vertices[24] = {x, y + h, 0, 0, x,     y, 0, 1, x + w, y,     1, 1,
                                                x, y + h, 0, 0, x + w, y, 1, 1, x + w, y + h, 1, 0};
                    DrawUIVertices(vertices, d.texture);
                }
                // Characters outside first..last move the pen too, so a partly shown line keeps
                // its place.
                pen += static_cast<float>(g->advance >> 6) * scale;
            }
            // Counts bytes, including those without a glyph, so first and last are byte indices
            // into the text.
            ++i;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}
