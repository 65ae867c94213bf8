/*
 * Builds the frame's render targets at small sizes and asks GL what came out, comparing it with a
 * table of expected layouts written down here. ResizeRenderTargets fills the shared FrameTargets
 * state, and the tests then read textures, attachments, object counts and pixels back through GL
 * queries. The fixture resets the remembered size and the panel rectangles before a test and
 * destroys the targets after it, so each test starts with a real build. Fixture tests are skipped
 * where no GL context is available; the check of the list's wrap modes needs none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Panels.h"
#include "render/FrameTargets.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace {

// The fields start at 0 because a failing GL query leaves its output untouched; a 0 then differs
// from the format, size and filter values the tests expect.
struct TextureInfo {
    GLint internalFormat = 0, width = 0, height = 0, wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0;
};

// Reads mip level 0 and the sampling state through the GL_TEXTURE_2D binding of the active unit,
// and leaves that binding at 0 rather than restoring what was bound before.
TextureInfo Describe(GLuint texture) {
    TextureInfo info;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &info.internalFormat);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &info.height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &info.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &info.wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &info.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &info.magFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    return info;
}

// Names of live GL objects of one kind among the first `range` names.
int CountLive(GLboolean (*isObject)(GLuint), GLuint range) {
    // Starts at 1 because 0 never names an object, and stops before `range`, so a name at or above
    // it goes uncounted.
    int n = 0;
    for (GLuint name = 1; name < range; ++name)
        if (isObject(name)) ++n;
    return n;
}

// Plain functions with one signature, so that CountLive can take any of them as a pointer whatever
// form the GL loader gives the glIs* calls. GL reports a generated name as an object only once it
// has been bound.
GLboolean IsTexture(GLuint n) { return glIsTexture(n); }
GLboolean IsFramebuffer(GLuint n) { return glIsFramebuffer(n); }
GLboolean IsRenderbuffer(GLuint n) { return glIsRenderbuffer(n); }

// What a layout makes: its texture slots in attachment order (-1: the single colour texture), the
// wrap mode they get unless the target sets its own, and whether it has a depth buffer.
struct LayoutFacts {
    std::vector<int> slots;
    GLint wrap;
    bool depth;
};

// The expectations are spelled out by hand, so a change to a layout must be made here too. A
// layout without a case falls through to empty facts: no slots, wrap 0, no depth.
LayoutFacts FactsOf(TargetLayout layout) {
    switch (layout) {
    case TargetLayout::Colour: return {{-1}, GL_CLAMP_TO_EDGE, false};
    case TargetLayout::GBuffer: return {{0, 1, 2, 3}, GL_CLAMP_TO_EDGE, true};
    // The slots are not consecutive: attachment 3 is slot 9, not slot 7.
    case TargetLayout::Lighting: return {{4, 5, 6, 9}, GL_CLAMP_TO_EDGE, true};
    case TargetLayout::ColourArray: return {{20, 21, 22, 23}, GL_REPEAT, true};
    case TargetLayout::Bloom: return {{20}, GL_CLAMP_TO_EDGE, true};
    }
    return {};
}

// The GL objects and memory per pixel that every target of the list together holds.
struct ListTotals {
    int textures = 0, depthBuffers = 0;
    std::size_t bytesPerPixel = 0;
};

// Sums the facts over the list. A GBuffer target, for instance, adds four textures and one depth
// buffer, which is 4 * 8 + 4 = 36 bytes per pixel; a Colour target adds 8.
ListTotals TotalsOfTheList() {
    ListTotals totals;
    for (const TargetDesc& desc : FrameTargetList) {
        const LayoutFacts facts = FactsOf(desc.layout);
        totals.textures += static_cast<int>(facts.slots.size());
        totals.depthBuffers += facts.depth ? 1 : 0;
    }
    // A half-float RGBA texel is 8 bytes, a depth value 4.
    totals.bytesPerPixel = static_cast<std::size_t>(totals.textures) * 8u + static_cast<std::size_t>(totals.depthBuffers) * 4u;
    return totals;
}

class RenderTargets : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        // A resize to the remembered size does nothing, so the size is cleared to make the next
        // test's first resize build.
        FrameTargets.lastRenderSize = Vector2{};
        ScreenPanels.rects = PanelRectTable{};
    }
    void TearDown() override {
        // GoogleTest still runs TearDown after a skip in SetUp, and without a context the destroy
        // calls must not be reached.
        if (!GlContext::Available()) return;
        DestroyRenderTargets();
        DestroySceneTargets();
    }

    // Every target of the list at w x h with its layout's textures, wrap mode and depth buffer.
    static void ExpectLayouts(int w, int h) {
        for (const TargetDesc& desc : FrameTargetList) {
            SCOPED_TRACE(desc.name);
            const LayoutFacts facts = FactsOf(desc.layout);
            const RenderTarget& target = FrameTargets[desc.id];
            // A wrap of 0 in the list means the target sets none of its own and takes the
            // layout's.
            const GLint wrap = desc.wrap != 0 ? desc.wrap : facts.wrap;
            EXPECT_EQ(target.width, w);
            EXPECT_EQ(target.height, h);
            // A failing ASSERT leaves only this helper: the remaining targets go unchecked, but
            // the calling test carries on.
            ASSERT_NE(target.framebuffer, 0u);
            int used = 0;
            for (int slot : facts.slots) {
                const GLuint texture = slot < 0 ? target.colourTexture : target.textures[slot];
                ASSERT_NE(texture, 0u) << "slot " << slot;
                const TextureInfo info = Describe(texture);
                EXPECT_EQ(info.internalFormat, GL_RGBA16F);
                EXPECT_EQ(info.width, w);
                EXPECT_EQ(info.height, h);
                EXPECT_EQ(info.wrapS, wrap);
                EXPECT_EQ(info.wrapT, wrap);
                EXPECT_EQ(info.minFilter, GL_LINEAR);
                EXPECT_EQ(info.magFilter, GL_LINEAR);
                ++used;
            }
            // Slots outside the layout's group stay 0.
            int nonZero = target.colourTexture != 0 ? 1 : 0;
            for (GLuint t : target.textures) nonZero += t != 0;
            // Each expected slot was found non-zero above, so equal counts prove that no other
            // slot is filled. A GBuffer target with a fifth texture would give 5 against 4.
            EXPECT_EQ(nonZero, used);
            EXPECT_EQ(target.depthRenderbuffer != 0, facts.depth);

            // Attachment order: slot group entry i on GL_COLOR_ATTACHMENT0 + i.
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            for (std::size_t i = 0; i < facts.slots.size(); ++i) {
                // Stays 0 if the query fails, which cannot match the non-zero texture expected.
                GLint attached = 0;
                glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
                const GLuint expected =
                    facts.slots[i] < 0 ? target.colourTexture : target.textures[facts.slots[i]];
                EXPECT_EQ(static_cast<GLuint>(attached), expected);
            }
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
};

TEST_F(RenderTargets, EveryTargetHasItsLayoutFormatAndSize) {
    LogCapture capture;
    // Width and height differ so that swapping them anywhere would show.
    ResizeRenderTargets(64, 48);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(FrameTargets.renderSize, (Vector2{64.0f, 48.0f}));
    EXPECT_EQ(FrameTargets.lastRenderSize, (Vector2{64.0f, 48.0f}));
    ExpectLayouts(64, 48);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The memory per pixel is that of every texture and depth buffer the target list's layouts make.
TEST_F(RenderTargets, MemoryPerPixelCountsEveryTextureAndDepthBuffer) {
    ResizeRenderTargets(32, 16);
    EXPECT_EQ(RenderTargetBytesPerPixel(), TotalsOfTheList().bytesPerPixel);
}

// The list's wrap modes: the UI blur target repeats at its edges, every other target keeps its
// layout's.
TEST(FrameTargetList, OnlyTheUIBlurTargetRepeats) {
    for (const TargetDesc& desc : FrameTargetList)
        EXPECT_EQ(desc.wrap, desc.id == FrameTarget::UIBlur ? GL_REPEAT : 0) << desc.name;
}

TEST_F(RenderTargets, RepeatedResizesKeepGlObjectCountsStable) {
    // The baseline is taken after a first build, so only growth caused by rebuilding counts.
    ResizeRenderTargets(40, 30);
    const GLuint range = 1u << 16;  // names grow while a test program runs
    const int textures = CountLive(IsTexture, range), framebuffers = CountLive(IsFramebuffer, range),
              renderbuffers = CountLive(IsRenderbuffer, range);
    // Six new sizes, 41 x 30 up to 46 x 35, each forcing a rebuild; the last is the one checked
    // below.
    for (int i = 0; i < 6; ++i) ResizeRenderTargets(41 + i, 30 + i);
    EXPECT_EQ(CountLive(IsTexture, range), textures);
    EXPECT_EQ(CountLive(IsFramebuffer, range), framebuffers);
    EXPECT_EQ(CountLive(IsRenderbuffer, range), renderbuffers);
    ExpectLayouts(46, 35);

    // TearDown makes these two calls again, so they also run with nothing left to release.
    DestroyRenderTargets();
    DestroySceneTargets();
    const ListTotals totals = TotalsOfTheList();
    // Compared as a drop from the baseline, so objects that other code keeps alive cancel out.
    EXPECT_EQ(CountLive(IsTexture, range), textures - totals.textures - 1);  // the targets' textures and the cleared image
    EXPECT_EQ(CountLive(IsFramebuffer, range), framebuffers - static_cast<int>(FrameTargetCount));
    EXPECT_EQ(CountLive(IsRenderbuffer, range), renderbuffers - totals.depthBuffers);
}

TEST_F(RenderTargets, SameSizeDoesNotRebuild) {
    ResizeRenderTargets(20, 10);
    const GLuint before = FrameTargets[FrameTarget::GBuffer].framebuffer;
    const GLuint panel = FrameTargets.Texture(FrameTarget::Panel2);
    // A marker: a rebuild would reset this corner to (1, 1). It reveals a rebuild even if GL
    // handed out the same names again.
    ScreenPanels.rects.max[1] = Vector2{0.5f, 0.5f};
    ResizeRenderTargets(20, 10);
    EXPECT_EQ(FrameTargets[FrameTarget::GBuffer].framebuffer, before);
    EXPECT_EQ(FrameTargets.Texture(FrameTarget::Panel2), panel);
    EXPECT_EQ(ScreenPanels.rects.max[1], (Vector2{0.5f, 0.5f}));
}

TEST_F(RenderTargets, ResizeResetsThePanelRectangles) {
    // Still the zero table from SetUp; the first build is what sets the rectangles to full size.
    EXPECT_EQ(ScreenPanels.rects.max[0], (Vector2{0.0f, 0.0f}));
    ResizeRenderTargets(20, 10);
    ScreenPanels.rects.min[1] = Vector2{0.25f, 0.1f};
    ScreenPanels.rects.max[1] = Vector2{0.75f, 0.9f};
    ResizeRenderTargets(21, 10);
    for (int i = 0; i < PanelCount; ++i) {
        EXPECT_EQ(ScreenPanels.rects.min[i], (Vector2{0.0f, 0.0f}));
        EXPECT_EQ(ScreenPanels.rects.max[i], (Vector2{1.0f, 1.0f}));
    }
}

// A minimised window (0 x 0) keeps the targets and makes no failing GL call; the real size rebuilds.
TEST_F(RenderTargets, ZeroSizeFramebufferKeepsTheTargets) {
    ResizeRenderTargets(30, 20);
    const GLuint framebuffer = FrameTargets[FrameTarget::HeavyBlurA].framebuffer;
    // Begun after the first build, so only the zero-size calls can add to it.
    LogCapture capture;
    ResizeRenderTargets(0, 0);
    // One zero dimension is enough to be ignored.
    ResizeRenderTargets(0, 20);
    CreateRenderTargets(0, 0);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(FrameTargets[FrameTarget::HeavyBlurA].framebuffer, framebuffer);
    // The zero size is not remembered, so coming back at 30 x 20 would count as unchanged and keep
    // the targets.
    EXPECT_EQ(FrameTargets.lastRenderSize, (Vector2{30.0f, 20.0f}));
    ResizeRenderTargets(31, 20);
    ExpectLayouts(31, 20);
}

// The cleared image, read where no pass draws, is one texel of (0, 0, 0, 0) that every coordinate
// reads, made and released with the chain's targets.
TEST_F(RenderTargets, TheClearedImageIsOneTexelOfZeroReadEverywhere) {
    ResizeRenderTargets(24, 12);
    ASSERT_NE(FrameTargets.clearedImage.Get(), 0u);
    const TextureInfo info = Describe(FrameTargets.clearedImage);
    EXPECT_EQ(info.internalFormat, GL_RGBA16F);
    EXPECT_EQ(info.width, 1);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(info.wrapT, GL_CLAMP_TO_EDGE);
    // Filled with ones so that a read which writes nothing fails the zero check.
    float texel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glBindTexture(GL_TEXTURE_2D, FrameTargets.clearedImage);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const float channel : texel) EXPECT_EQ(channel, 0.0f);
    // Copied first, because the handle reads 0 after the destroy call. Asking GL about the old
    // name shows that the texture itself went, not just the handle.
    const GLuint name = FrameTargets.clearedImage;
    DestroyRenderTargets();
    EXPECT_EQ(FrameTargets.clearedImage.Get(), 0u);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The full-screen quad covers the viewport: a pass drawing it fills a target.
TEST_F(RenderTargets, FullScreenQuadFillsTheTarget) {
    ResizeRenderTargets(16, 8);
    ASSERT_NE(FrameTargets.screenQuad.vertexArray, 0u);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, FrameTargets.screenQuad.vertexBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Room for six vertices of four floats, position and uv: 6 * 4 * 4 = 96 bytes.
    EXPECT_EQ(size, 96);

    const char* vs = "#version 330 core\nlayout(location=0) in vec2 p; layout(location=1) in vec2 uv; out vec2 v;\n"
                     "void main(){ v = uv; gl_Position = vec4(p, 0.0, 1.0); }\n";
    // Writes the uv into red and green, and alpha 1 to mark each texel the quad covers.
    const char* fs = "#version 330 core\nin vec2 v; out vec4 c; void main(){ c = vec4(v, 0.5, 1.0); }\n";
    const GLuint program = glCreateProgram();
    for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        const GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        glAttachShader(program, s);
        // The shader is only flagged here; it lives until the program it is attached to is
        // deleted.
        glDeleteShader(s);
    }
    glLinkProgram(program);
    glUseProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTargets[FrameTarget::Composite].framebuffer);
    glViewport(0, 0, 16, 8);
    // Clearing alpha to 0 is what lets the final loop tell a missed texel from a drawn one.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    FrameTargets.screenQuad.Draw();
    float pixels[16 * 8 * 4];
    glReadPixels(0, 0, 16, 8, GL_RGBA, GL_FLOAT, pixels);
    // Lower-left texel has uv near (0, 0), upper-right near (1, 1); every texel is written.
    EXPECT_NEAR(pixels[0], 1.0f / 32.0f, 1e-3f);
    // Texel centres lie half a texel in: 0.5 / 16 = 1/32 across and 0.5 / 8 = 1/16 up.
    EXPECT_NEAR(pixels[1], 1.0f / 16.0f, 1e-3f);
    // Rows are read bottom first, so texel 127 is x = 15, y = 7, with uv 15.5 / 16 = 31/32 and 7.5
    // / 8 = 15/16.
    const float* last = pixels + (16 * 8 - 1) * 4;
    EXPECT_NEAR(last[0], 31.0f / 32.0f, 1e-3f);
    EXPECT_NEAR(last[1], 15.0f / 16.0f, 1e-3f);
    for (int i = 0; i < 16 * 8; ++i) EXPECT_EQ(pixels[i * 4 + 3], 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
