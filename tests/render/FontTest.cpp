#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/UIResources.h"
#include "UIDrawFixture.h"
#include "support/LogCapture.h"

namespace {

const char* kFont = "/usr/share/fonts/opentype/freefont/FreeSans.otf";

class FontDraw : public UIDrawFixture {
protected:
    void SetUp() override {
        UIDrawFixture::SetUp();
        if (IsSkipped()) return;
        shader_ = EngineShader("shader_text");
        ASSERT_NE(shader_.Program(), 0u);
        font_ = Font::Load(kFont, 60);
    }
    void TearDown() override {
        font_ = Font();
        shader_ = Shader();
        UIDrawFixture::TearDown();
    }
    float Advance(char c) const { return static_cast<float>(font_.glyphs[static_cast<unsigned char>(c)].advance >> 6); }

    Shader shader_;
    Font font_;
};

TEST_F(FontDraw, LoadsOneGlyphPerCode) {
    ASSERT_EQ(font_.glyphs.size(), 128u);
    EXPECT_EQ(font_.pixelSize, 60u);
    EXPECT_EQ(font_.path, kFont);
    const Character& b = font_.glyphs['B'];
    EXPECT_NE(b.texture, 0u);
    EXPECT_GT(b.width, 20);
    EXPECT_GT(b.rows, 30);
    EXPECT_GT(b.advance, 0u);
    EXPECT_EQ(b.advance % 64, 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RED);
}

// The smaller renderings: a ladder of heights from half the font's own, four to a halving, down to 4
// pixels. None is made at load; drawing small text makes the one it is drawn from, once, a full
// table of glyphs at its own height.
TEST_F(FontDraw, SmallTextMakesTheRenderingOfItsHeightOnce) {
    EXPECT_EQ(FontLadder(60), (std::vector<std::uint64_t>{30, 25, 21, 18, 15, 13, 11, 9, 8, 6, 5, 4}));
    EXPECT_EQ(FontLadder(8), (std::vector<std::uint64_t>{4}));
    EXPECT_EQ(FontLadder(6), (std::vector<std::uint64_t>{}));
    EXPECT_TRUE(font_.smaller.empty());
    font_.DrawText(&shader_, "AB", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, Vector4{1, 1, 1, 1}, 0, 1);
    EXPECT_TRUE(font_.smaller.empty()) << "text at the font's height is drawn from its own glyphs";
    for (int twice = 0; twice < 2; ++twice)
        font_.DrawText(&shader_, "AB", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.15f, Vector4{1, 1, 1, 1}, 0, 1);
    ASSERT_EQ(font_.smaller.size(), 1u);
    const GlyphSet& set = font_.smaller[0];
    EXPECT_EQ(set.pixelSize, 9u);
    ASSERT_EQ(set.glyphs.size(), 128u);
    const Character& b = set.glyphs['B'];
    EXPECT_NE(b.texture, 0u);
    EXPECT_LE(b.rows, 9);
    EXPECT_GE(b.rows, 5);
    EXPECT_EQ(&font_.Smaller(9), &set);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Small text is drawn from the height of the ladder nearest the one it is shown at, by ratio; text
// above the ladder by more than half a step from the font's own glyphs, and so are heights that are
// not positive numbers.
TEST_F(FontDraw, ShownHeightChoosesTheNearestRendering) {
    const struct {
        float shown;
        std::uint64_t drawnFrom;  // 0: the font's own glyphs
    } cases[] = {{60.0f, 0},  {120.0f, 0},  {33.0f, 0}, {32.0f, 30}, {28.0f, 30}, {9.0f, 9},  {9.4f, 9},
                 {11.25f, 11}, {13.5f, 13}, {4.0f, 4},  {1.0f, 4},   {0.0f, 0},   {-3.0f, 0}, {std::nanf(""), 0},
                 {HUGE_VALF, 0}};
    for (const auto& c : cases) EXPECT_EQ(font_.SmallerSize(c.shown), c.drawnFrom) << c.shown;
}

// A line of text: the glyphs land centred on the anchor, in the text colour, baseline a quarter of
// the pixel size below the anchor point.
TEST_F(FontDraw, LineOfTextIsCentredOnTheAnchor) {
    font_.DrawText(&shader_, "HH", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 0, 1);
    const auto pixels = Read();
    const Box box = Covered(pixels);
    ASSERT_GT(box.Width(), 0);
    // 'H' sits on the baseline: its lowest row is 15 pixels below the anchor (90).
    EXPECT_NEAR(box.y0, H / 2 - 15, 1);
    EXPECT_NEAR(box.y1 + 1 - box.y0, font_.glyphs['H'].rows, 1);
    // Centred: the pen starts at W/2 - total/2.
    const float start = W / 2.0f - Advance('H');
    EXPECT_NEAR(box.x0, start + font_.glyphs['H'].bearingX, 1);
    // The colour is the text colour.
    const float* inside = At(pixels, (box.x0 + 2), (box.y0 + box.y1) / 2);
    EXPECT_GT(inside[0], 0.9f);
    EXPECT_LT(inside[1], 0.1f);
    GLboolean blend = GL_TRUE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_EQ(blend, GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// AB drawn with first = last = 1 shows only the B, where it stands in the whole line.
TEST_F(FontDraw, RangeDrawsOnlyItsCharactersInTheirPlace) {
    font_.DrawText(&shader_, "AB", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, Vector4{1, 1, 1, 1}, 1, 1);
    const Box onlyB = Covered(Read());
    const float total = Advance('A') + Advance('B');
    const float bLeft = W / 2.0f - total / 2.0f + Advance('A') + static_cast<float>(font_.glyphs['B'].bearingX);
    EXPECT_NEAR(onlyB.x0, bLeft, 1);
    EXPECT_NEAR(onlyB.Width(), font_.glyphs['B'].width, 2);  // antialiased edge columns are faint
}

TEST_F(FontDraw, OffsetAndScaleMoveAndSizeTheText) {
    font_.DrawText(&shader_, "H", 0.25f, 0.75f, 0.0f, 10.0f, -5.0f, 0.5f, Vector4{1, 1, 1, 1}, 0, 0);
    const Box box = Covered(Read());
    const Character& h = font_.glyphs['H'];
    const float x = 0.25f * W + 10.0f - Advance('H') * 0.5f / 2.0f + h.bearingX * 0.5f;
    EXPECT_NEAR(box.x0, x, 1);
    EXPECT_NEAR(box.y0, 0.75f * H - 5.0f - 60.0f * 0.25f * 0.5f, 1);
    EXPECT_NEAR(box.Height(), h.rows * 0.5f, 1);
}

TEST_F(FontDraw, EmptyTextDrawsNothingAndLeavesBlendingOff) {
    glEnable(GL_BLEND);
    font_.DrawText(&shader_, "", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, Vector4{1, 1, 1, 1}, 0, 100);
    EXPECT_EQ(Covered(Read()).Width(), 0);
    GLboolean blend = GL_TRUE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_EQ(blend, GL_FALSE);
}

// Bytes outside 0..127 have no glyph: they draw nothing and take no room.
TEST_F(FontDraw, BytesAbove127AreSkipped) {
    font_.DrawText(&shader_, "H", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, Vector4{1, 1, 1, 1}, 0, 10);
    const Box plain = Covered(Read());
    glClear(GL_COLOR_BUFFER_BIT);
    font_.DrawText(&shader_, "\xc3\xa9H\xff\x80", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, Vector4{1, 1, 1, 1}, 0, 10);
    const Box withHighBytes = Covered(Read());
    EXPECT_EQ(withHighBytes.x0, plain.x0);
    EXPECT_EQ(withHighBytes.x1, plain.x1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A coverage image (0..1 per pixel, rows from the bottom) of a window of the target.
struct Coverage {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<float> value;

    Coverage(int x, int y, int w, int h) : x0(x), y0(y), width(w), height(h), value(static_cast<std::size_t>(w) * h, 0.0f) {}
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return value[static_cast<std::size_t>(y) * width + x];
    }
    float& Cell(int x, int y) { return value[static_cast<std::size_t>(y) * width + x]; }
    float Ink() const {
        float sum = 0.0f;
        for (float v : value) sum += v;
        return sum;
    }
    // Each pixel the mean of its 3 x 3 neighbourhood: a shift of a pixel or less between two
    // renderings of the same shape (hinting, sub-pixel placement) then changes little.
    Coverage Blurred() const {
        Coverage out(x0, y0, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += At(x + dx, y + dy);
                out.Cell(x, y) = sum / 9.0f;
            }
        return out;
    }
};

// The Pearson correlation of two images of the same window.
double Correlation(const Coverage& a, const Coverage& b) {
    const double n = static_cast<double>(a.value.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.value.size(); ++i) ma += a.value[i], mb += b.value[i];
    ma /= n;
    mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.value.size(); ++i) {
        const double da = a.value[i] - ma, db = b.value[i] - mb;
        ab += da * db, aa += da * da, bb += db * db;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The game's UI font at its size drawn small through the engine's text path into a 640 x 360
// target, against the same line rasterised by FreeType at the pixel height it is shown at.
class SmallText : public UIDrawTarget<640, 360> {
protected:
    static constexpr const char* kLine = "Follow the wisp to the crystal and touch it.";

    void SetUp() override {
        UIDrawTarget::SetUp();
        if (IsSkipped()) return;
        shader_ = EngineShader("shader_text");
        ASSERT_NE(shader_.Program(), 0u);
        const std::string path = std::string(ENGINE_GAME_DIR) + "/" + UIFontPath;
        font_ = Font::Load(path, UIFontSizes[UITextFont]);
        ASSERT_NE(font_.Glyph('F'), nullptr);
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        ASSERT_EQ(FT_New_Face(library_, path.c_str(), 0, &face_), 0);
    }
    void TearDown() override {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
        font_ = Font();
        shader_ = Shader();
        UIDrawTarget::TearDown();
    }

    // The pixel height the line is shown at with the given scale (FreeType renders the reference at
    // it, in 1/64 pixel), and the whole pixels of a glyph's window around it.
    int ShownSize(float scale) {
        const float shown = static_cast<float>(font_.pixelSize) * scale;
        FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(shown * 64.0f)), 72, 72);
        return static_cast<int>(std::ceil(shown));
    }

    // Where character i of the line has its pen: x of its origin and y of the baseline, in pixels
    // of the target (the line centred on the middle of the target).
    float PenX(std::size_t i, float scale) const {
        float total = 0.0f, before = 0.0f;
        for (std::size_t j = 0; kLine[j] != 0; ++j) {
            const float advance = static_cast<float>(font_.glyphs[static_cast<unsigned char>(kLine[j])].advance >> 6) * scale;
            total += advance;
            if (j < i) before += advance;
        }
        return W / 2.0f - total / 2.0f + before;
    }
    float BaseY(float scale) const { return H / 2.0f - static_cast<float>(font_.pixelSize) * 0.25f * scale; }

    // Characters first..last of the line drawn white on black through the engine's text path, in
    // the window (x0, y0, w, h) of the target.
    Coverage Drawn(float scale, std::int32_t first, std::int32_t last, int x0, int y0, int w, int h) const {
        glClear(GL_COLOR_BUFFER_BIT);
        font_.DrawText(&shader_, kLine, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, scale, Vector4{1, 1, 1, 1}, first, last);
        const std::vector<float> pixels = Read();
        Coverage c(x0, y0, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) c.Cell(x, y) = At(pixels, x0 + x, y0 + y)[0];
        return c;
    }

    // Characters first..last of the line as FreeType renders them at the shown size (ShownSize),
    // each with its origin at its pen in the drawn line, to the nearest pixel.
    Coverage Reference(float scale, std::size_t first, std::size_t last, int x0, int y0, int w, int h) const {
        Coverage c(x0, y0, w, h);
        const int base = static_cast<int>(std::lround(BaseY(scale)));
        for (std::size_t i = first; i <= last; ++i) {
            if (FT_Load_Char(face_, static_cast<unsigned char>(kLine[i]), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face_->glyph;
            const int left = static_cast<int>(std::lround(PenX(i, scale))) + slot->bitmap_left;
            for (unsigned r = 0; r < slot->bitmap.rows; ++r)
                for (unsigned col = 0; col < slot->bitmap.width; ++col) {
                    const int x = left + static_cast<int>(col) - x0, y = base + slot->bitmap_top - 1 - static_cast<int>(r) - y0;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const float v = slot->bitmap.buffer[r * static_cast<unsigned>(slot->bitmap.pitch) + col] / 255.0f;
                    c.Cell(x, y) = std::min(1.0f, c.Cell(x, y) + v);
                }
        }
        return c;
    }

    Shader shader_;
    Font font_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The text scales of the game's hint line (0.3 for a 1280 x 720 window) at the window sizes the game
// is played at, the smallest first; and a line smaller still.
struct SmallTextCase {
    const char* window;
    float scale;
};
const SmallTextCase kSmallTextCases[] = {
    {"640x360", 0.15f}, {"800x450", 0.1875f}, {"960x540", 0.225f}, {"1280x720", 0.3f}, {"below 640x360", 0.1f},
};

// Every glyph of the line keeps its strokes at every size: its ink is near what FreeType gives at the
// shown height, and its shape matches (both images softened by a pixel, for a size between two of
// the font's renderings and for sub-pixel placement). Glyphs drawn by sampling the large bitmap at a
// few points lose thin strokes: "t" reads as "l", "F" as "H".
TEST_F(SmallText, EachGlyphMatchesTheGlyphRasterisedAtTheShownSize) {
    for (const SmallTextCase& c : kSmallTextCases) {
        const int shown = ShownSize(c.scale);
        const int y0 = static_cast<int>(BaseY(c.scale)) - shown, height = 3 * shown;
        double worstCorrelation = 1.0, worstInk = 1.0;
        std::ostringstream table;
        for (std::size_t i = 0; kLine[i] != 0; ++i) {
            const Character* g = font_.Glyph(static_cast<unsigned char>(kLine[i]));
            if (g == nullptr || g->width == 0) continue;
            const int x0 = static_cast<int>(PenX(i, c.scale)) - shown, width = 3 * shown;
            const auto at = static_cast<std::int32_t>(i);
            const Coverage drawn = Drawn(c.scale, at, at, x0, y0, width, height);
            const Coverage reference = Reference(c.scale, i, i, x0, y0, width, height);
            const double ink = drawn.Ink() / std::max(1e-3f, reference.Ink());
            const double correlation = Correlation(drawn.Blurred(), reference.Blurred());
            table << kLine[i] << ": ink " << ink << ", correlation " << correlation << "\n";
            worstCorrelation = std::min(worstCorrelation, correlation);
            worstInk = std::min({worstInk, ink, 1.0 / std::max(ink, 1e-6)});
        }
        EXPECT_GT(worstCorrelation, 0.88) << c.window << " (" << shown << " px)\n" << table.str();
        EXPECT_GT(worstInk, 0.8) << c.window << " (" << shown << " px): ink off by more than a quarter\n" << table.str();
    }
}

// The whole line against the line FreeType renders at the shown height, glyph by glyph at the same
// pens: pixel for pixel alike, not only after softening.
TEST_F(SmallText, LineMatchesTheLineRasterisedAtTheShownSize) {
    const std::size_t length = std::string(kLine).size();
    for (const SmallTextCase& c : kSmallTextCases) {
        const int shown = ShownSize(c.scale);
        const int x0 = static_cast<int>(PenX(0, c.scale)) - shown, x1 = static_cast<int>(PenX(length, c.scale)) + shown;
        const int y0 = static_cast<int>(BaseY(c.scale)) - shown, height = 3 * shown;
        const Coverage drawn = Drawn(c.scale, 0, static_cast<std::int32_t>(length) - 1, x0, y0, x1 - x0, height);
        const Coverage reference = Reference(c.scale, 0, length - 1, x0, y0, x1 - x0, height);
        EXPECT_GT(Correlation(drawn, reference), 0.9) << c.window << " (" << shown << " px)";
        EXPECT_NEAR(drawn.Ink() / reference.Ink(), 1.0, 0.1) << c.window << " (" << shown << " px)";
    }
}

TEST(Font, MissingFileGivesEmptyGlyphs) {
    REQUIRE_GL();
    LogCapture capture;
    Font font = Font::Load("/nonexistent/font.otf", 60);
    const std::string err = capture.Text();
    EXPECT_NE(err.find("/nonexistent/font.otf"), std::string::npos);
    ASSERT_EQ(font.glyphs.size(), 128u);
    for (unsigned c = 0; c < 128; ++c) EXPECT_EQ(font.Glyph(static_cast<unsigned char>(c)), nullptr);
    EXPECT_TRUE(font.Smaller(9).glyphs.size() == 128u && font.Smaller(9).glyphs['a'].texture == 0u);
    Shader none;
    font.DrawText(&none, "abc", 0.5f, 0.5f, 0, 0, 0, 1, Vector4{1, 1, 1, 1}, 0, 2);  // no program: nothing
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Font, MovedFontOwnsTheTextures) {
    REQUIRE_GL();
    Font a = Font::Load(kFont, 20);
    const GLuint texture = a.glyphs['A'].texture, small = a.Smaller(5).glyphs['A'].texture;
    ASSERT_NE(texture, 0u);
    ASSERT_NE(small, 0u);
    {
        Font b(std::move(a));
        EXPECT_TRUE(a.glyphs.empty());  // NOLINT(bugprone-use-after-move)
        EXPECT_TRUE(a.smaller.empty());  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(glIsTexture(texture), GL_TRUE);
        EXPECT_EQ(glIsTexture(small), GL_TRUE);
    }
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    EXPECT_EQ(glIsTexture(small), GL_FALSE);
}

} // namespace
