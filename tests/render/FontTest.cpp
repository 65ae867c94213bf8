#include <gtest/gtest.h>

#include <string>

#include "render/Font.h"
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

TEST(Font, MissingFileGivesEmptyGlyphs) {
    REQUIRE_GL();
    LogCapture capture;
    Font font = Font::Load("/nonexistent/font.otf", 60);
    const std::string err = capture.Text();
    EXPECT_NE(err.find("/nonexistent/font.otf"), std::string::npos);
    ASSERT_EQ(font.glyphs.size(), 128u);
    for (unsigned c = 0; c < 128; ++c) EXPECT_EQ(font.Glyph(static_cast<unsigned char>(c)), nullptr);
    Shader none;
    font.DrawText(&none, "abc", 0.5f, 0.5f, 0, 0, 0, 1, Vector4{1, 1, 1, 1}, 0, 2);  // no program: nothing
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Font, MovedFontOwnsTheTextures) {
    REQUIRE_GL();
    Font a = Font::Load(kFont, 20);
    const GLuint texture = a.glyphs['A'].texture;
    ASSERT_NE(texture, 0u);
    {
        Font b(std::move(a));
        EXPECT_TRUE(a.glyphs.empty());  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    }
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

} // namespace
