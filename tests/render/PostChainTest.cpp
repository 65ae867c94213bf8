// The post-processing chain and the panels in whole frames at 160 x 90 with the engine's shaders:
// halos of bright pixels, the EngineMode 2 screen, the panel rectangles and the current panel, the
// UI-off flag and the vignette.
#include <cmath>
#include <limits>

#include "RenderFrameFixture.h"
#include "render/FramePasses.h"
#include "render/Panels.h"
#include "render/UIManager.h"
#include "render/UIQuad.h"
#include "scene/Component_UI.h"
#include "scene/UIWidget.h"

namespace {

// The mean of the three channels keeps the range of a single one, so a grey of 0.5 gives 0.5.
float Brightness(const Rgba& p) { return (p.r + p.g + p.b) / 3.0f; }

// Unit 0 is made active again afterwards, so that asking about a unit does not change where later
// texture calls go.
GLuint BoundTexture(int unit) {
    GLint name = 0;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GL_TEXTURE0);
    return static_cast<GLuint>(name);
}

// The fixture's frames with the UI's shaders and quad buffer, so the UI layers are drawn.
class PostChainTest : public RenderFrameTest {
protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        // The base fixture may have skipped without a context, and its return does not end this
        // function, so the GL work below must be guarded.
        if (IsSkipped()) return;
        BindEngineShaders(UIShaders, [](const std::string& name) {
            return Corvath::FindAssetUUIDByName<AssetTypes::Shader>(name);
        });
        CreateUIQuadBuffer();
    }
    // The current panel is shared state and goes back to 0 for the next test. The quad buffer and
    // shader bindings are released before the base fixture goes, and only if there is a context to
    // release them in.
    void TearDown() override {
        ScreenPanels.current = 0;
        if (GlContext::Available()) {
            ReleaseUIQuadBuffer();
            // Looking up every name as id 0 detaches the UI shaders from the assets they were
            // bound to.
            BindEngineShaders(UIShaders, [](const std::string&) { return Corvath::AssetUUID{0}; });
        }
        RenderFrameTest::TearDown();
    }

    // A square of the colour filling the view.
    Entity Backdrop(const Vector3& colour) { return AddSquare({0.0f, 0.0f, -1.0f}, 6.0f, {MakeMaterial(colour)}); }
};

TEST_F(PostChainTest, BrightSquaresGetAHaloThatFallsOffWithDistanceAndDimOnesNone) {
    struct Case {
        float colour;
        bool halo;
    };
    // The two colours lie on either side of the brightness at which the halo begins, so the same
    // square is tested with and without one.
    for (const Case c : {Case{4.0f, true}, Case{0.8f, false}}) {
        const Entity square = AddSquare({0.0f, 0.0f, 0.0f}, 0.6f, {MakeMaterial({c.colour, c.colour, c.colour})});
        Frame();
        const Image composite = ReadTexture(FrameTargets.Texture(FrameTarget::Composite));
        // The samples lie 3, 8 and 16 pixels to the right of the square's edge, so what they show
        // comes from the halo and not from the square.
        const int edge = PixelX(0.6f), row = H / 2;
        const float background = Brightness(composite.At(2, 2));
        const float near = Brightness(composite.At(edge + 3, row));
        const float middle = Brightness(composite.At(edge + 8, row));
        const float far = Brightness(composite.At(edge + 16, row));
        if (c.halo) {
            EXPECT_GT(near, middle) << "the halo falls off with distance";
            EXPECT_GT(middle, far);
            EXPECT_GT(far, background + 0.01f);
        } else {
            EXPECT_NEAR(near, background, 0.005f) << "no halo below the threshold";
            EXPECT_NEAR(far, background, 0.005f);
        }
        // The square is removed before the next case, or the bright one would still be drawn with
        // the dim one.
        RemoveEntity(square);
    }
}

// The heavy blur of the whole lit image is made only in frames that read it: none without a mask
// widget (the output is left black), and from the first frame a mask widget is drawn (the post
// effects blur under it in that frame).
TEST_F(PostChainTest, TheWholeImageIsBlurredFromTheFirstFrameAMaskWidgetIsDrawn) {
    Backdrop({0.6f, 0.5f, 0.4f});
    // Sums the channel means over the whole image, so even a small blurred area gives more than
    // zero and only a black output gives exactly zero.
    const auto blurred = [] {
        const Rgba mean = ReadTexture(FrameTargets.Texture(FrameTarget::HeavyBlurA, 1)).Mean(0, 0, W, H);
        return mean.r + mean.g + mean.b;
    };
    Frame();
    EXPECT_EQ(blurred(), 0.0f);

    UIWidget mask;
    mask.type = true;
    mask.blurmask = true;
    mask.material = MakeMaterial({1.0f, 1.0f, 1.0f}, EngineShader::shader_ui);
    mask.scale = {40, 30};
    const Entity e = CreateEntity();
    EntityTransform(e).position = {0.5f, 0.5f, 0.0f};
    Component_UI& ui = AddComponent<Component_UI>(e);
    ui.widgets = {mask};
    ui.textCount = 1;
    Frame();
    // The flag is raised by the same frame that draws the widget, and the blur has to be there in
    // that frame too, not one later.
    EXPECT_TRUE(GetSystem<UIManager>()->maskWidgetsDrawn);
    EXPECT_GT(blurred(), 0.1f);

    RemoveEntity(e);
    Frame();
    // The output has to return to black, not keep the blur of the frame before.
    EXPECT_EQ(blurred(), 0.0f);
}

TEST_F(PostChainTest, InEngineModeTwoTheScreenIsFourTimesTheSecondHeavyBlur) {
    AddSquare({-1.0f, 0.0f, 0.0f}, 1.0f, {MakeMaterial({0.15f, 0.1f, 0.05f})});
    EngineMode = EngineModes::StartUpOrQuitting;
    Frame();
    const Image screen = ReadScreen();
    const Image blur = ReadTexture(FrameTargets.Texture(FrameTarget::HeavyBlurA, 1));
    float largest = 0.0f, worst = 0.0f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgba s = screen.At(x, y), b = blur.At(x, y);
            for (const auto& [shown, source] : {std::pair{s.r, b.r}, std::pair{s.g, b.g}, std::pair{s.b, b.b}}) {
                // The screen cannot show more than 1, so the expected value is limited: a blur of
                // 0.1 must show as 0.4, and 0.3 as 1 instead of 1.2.
                worst = std::max(worst, std::fabs(shown - std::min(4.0f * source, 1.0f)));
                largest = std::max(largest, shown);
            }
        }
    EXPECT_LT(worst, 0.01f);
    // A black screen over a black blur would also match, so something bright must have been seen.
    EXPECT_GT(largest, 0.3f) << "the blurred square shows";
}

TEST_F(PostChainTest, PanelOneTakesTheFrameInsideItsRectangle) {
    const Entity green = Backdrop({0.0f, 0.6f, 0.0f});
    // The green frame is drawn while panel 0 is current and the red one only after switching to
    // panel 1, so any green on the final screen comes from the older panel.
    Frame();  // panel 0 holds a green frame
    RemoveEntity(green);
    Backdrop({0.6f, 0.0f, 0.0f});
    ScreenPanels.rects.min[1] = {0.25f, 0.1f};
    ScreenPanels.rects.max[1] = {0.75f, 0.9f};
    ScreenPanels.current = 1;
    Frame();

    EXPECT_EQ(Cameras.game->viewportMin, (Vector2{0.25f, 0.1f}));
    EXPECT_EQ(Cameras.game->viewportMax, (Vector2{0.75f, 0.9f}));
    GLuint program = 0;  // the panels row's build this frame
    for (const FramePass& row : FramePassTable())
        if (std::string(row.name) == "PanelsPass") program = PassShader(row)->Program();
    const char* names[] = {"minX[1]", "minY[1]", "maxX[1]", "maxY[1]"};
    const float expected[] = {0.25f, 0.1f, 0.75f, 0.9f};
    for (int i = 0; i < 4; ++i) {
        // The start value of -1 is none of the expected ones, so a uniform that is not found
        // cannot pass.
        float value = -1.0f;
        glGetUniformfv(program, glGetUniformLocation(program, names[i]), &value);
        EXPECT_EQ(value, expected[i]) << names[i];
    }

    const Image screen = ReadScreen();
    struct Region {
        int x, y;
        bool red;
    };
    // The points lie 3 pixels inside the edges or 4 outside. At a width of 160 the left edge is
    // column 40, so columns 43 and 36 are read; at a height of 90 the lower edge is row 9, so rows
    // 12 and 5 are.
    const Region regions[] = {{W / 2, H / 2, true},      {W / 4 + 3, H / 10 + 3, true}, {3 * W / 4 - 3, 9 * H / 10 - 3, true},
                              {W / 4 - 4, H / 2, false}, {3 * W / 4 + 4, H / 2, false}, {W / 2, H / 10 - 4, false},
                              {W / 2, 9 * H / 10 + 4, false}};
    for (const Region& r : regions) {
        const Rgba p = screen.At(r.x, r.y);
        EXPECT_EQ(p.r > p.g, r.red) << r.x << ", " << r.y << ": " << p.r << " " << p.g;
    }
}

// With one panel written, the screen shows it on the pixels whose centre lies inside its rectangle
// (edges included) and black everywhere else, for rectangles inside, across and outside the screen.
TEST_F(PostChainTest, OnePanelShowsInsideItsRectangleAndBlackElsewhere) {
    Backdrop({0.6f, 0.0f, 0.0f});
    struct Case {
        Vector2 min, max;
    };
    // The third rectangle reaches past the screen, so only its part up to x = 0.3 shows. The
    // fourth has its left edge right of its right edge, and the fifth starts beyond the screen, so
    // both leave it black.
    const Case cases[] = {{{0.0f, 0.0f}, {1.0f, 1.0f}},   {{0.25f, 0.1f}, {0.75f, 0.9f}}, {{-0.5f, -0.2f}, {0.3f, 1.7f}},
                          {{0.6f, 0.2f}, {0.4f, 0.8f}},   {{1.2f, 0.0f}, {1.5f, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min.x << ", " << c.min.y << " - " << c.max.x << ", " << c.max.y);
        ScreenPanels.rects.min[0] = c.min;
        ScreenPanels.rects.max[0] = c.max;
        Frame();
        ASSERT_EQ(FrameTargets.panelsDrawn, 1u);
        const Image screen = ReadScreen();
        const auto inside = [](float at, float low, float high) { return at >= low && at <= high; };
        for (int x = 0; x < W; ++x) {
            // The pixel's centre decides: with a left edge of 0.25, column 39 is at 39.5 / 160 =
            // 0.247 and stays black, while column 40 is at 0.253 and shows.
            const bool shown = inside((x + 0.5f) / W, c.min.x, c.max.x) && inside(0.5f, c.min.y, c.max.y);
            EXPECT_EQ(screen.At(x, H / 2).r > 0.05f, shown) << "x " << x;
        }
        // The second scan runs up the middle column, so a rectangle that ends left of the centre
        // must give black on every row.
        for (int y = 0; y < H; ++y) {
            const bool shown = inside(0.5f, c.min.x, c.max.x) && inside((y + 0.5f) / H, c.min.y, c.max.y);
            EXPECT_EQ(screen.At(W / 2, y).r > 0.05f, shown) << "y " << y;
        }
    }
}

TEST_F(PostChainTest, PanelsOutsideOneAndTwoWritePanelZero) {
    Backdrop({0.5f, 0.5f, 0.5f});
    ScreenPanels.rects.min[0] = {0.0f, 0.0f};
    ScreenPanels.rects.max[0] = {0.5f, 1.0f};
    // One number lies above the valid panels and one below, and both must fall back to panel 0 and
    // its rectangle.
    for (const int panel : {3, -1}) {
        ScreenPanels.current = panel;
        Frame();
        EXPECT_EQ(Cameras.game->viewportMax, (Vector2{0.5f, 1.0f})) << panel;
        EXPECT_GT(ReadTexture(FrameTargets.Texture(FrameTarget::Panel0)).At(W / 2, H / 2).a, 0.5f) << panel;
        for (const int unwritten : {1, 2}) {
            const GLuint texture = FrameTargets.At(FrameTarget::Panel0, unwritten).colourTexture;
            // Alpha tells whether a panel was written: it is above 0.5 where the frame went and
            // exactly 0 in the two panels left alone.
            EXPECT_EQ(ReadTexture(texture).At(W / 2, H / 2).a, 0.0f) << panel;
        }
    }
}

TEST_F(PostChainTest, WithTheUIOffFlagThePostPassReadsNoUIUnitsAndTheLayersKeepTheirContent) {
    Backdrop({0.3f, 0.3f, 0.3f});
    Frame();
    // This first frame, with the UI on, shows that these units do get textures, so finding them
    // empty later means something.
    for (const int unit : {4, 7, 8}) EXPECT_NE(BoundTexture(unit), 0u) << unit;
    const Rgba layer = ReadTexture(FrameTargets.Texture(FrameTarget::UINormalLayer)).At(W / 2, H / 2);
    EXPECT_NEAR(layer.b, 1.0f, 0.01f);  // the layer's background

    static const GLfloat marker[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTargets[FrameTarget::UINormalLayer].framebuffer);
    // The layer is filled with green directly, so any clearing or drawing of it in the next frame
    // would wipe out the mark.
    glClearBufferfv(GL_COLOR, 0, marker);
    Cameras.game->uiOff = true;
    Frame();
    for (const int unit : {4, 7, 8}) EXPECT_EQ(BoundTexture(unit), 0u) << unit;
    EXPECT_NEAR(ReadTexture(FrameTargets.Texture(FrameTarget::UINormalLayer)).At(W / 2, H / 2).g, 1.0f, 0.01f);
    EXPECT_TRUE(PassesNamed("UILayer1").empty());
}

TEST_F(PostChainTest, TheVignetteDarkensTheCorners) {
    Backdrop({0.5f, 0.5f, 0.5f});
    Frame();
    const Image screen = ReadScreen();
    const float centre = Brightness(screen.Mean(W / 2 - 4, H / 2 - 4, W / 2 + 4, H / 2 + 4));
    // Each corner is averaged over a block of 4 by 4 pixels, so no single pixel decides the
    // result.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{W - 4, 0}, std::pair{0, H - 4}, std::pair{W - 4, H - 4}})
        EXPECT_LT(Brightness(screen.Mean(x, y, x + 4, y + 4)), centre * 0.8f) << x << ", " << y;
    // The darkening must be limited to the corners, so the centre has to keep most of its light.
    EXPECT_GT(centre, 0.3f);
}

TEST_F(PostChainTest, LensGlareShowsAGhostOfBrightLightMirroredThroughTheCentre) {
    AddSquare({-3.0f, 1.5f, 0.0f}, 0.4f, {MakeMaterial({6.0f, 6.0f, 6.0f})});
    // Mirroring through the centre turns column x into W - x and row y into H - y: at a width of
    // 160, column 30 would land on 130.
    const int ghostX = W - PixelX(-3.0f), ghostY = H - PixelY(1.5f);
    // Draws a whole new frame on each call, so the glare strength set just before it is the one
    // measured.
    auto ghost = [&] {
        Frame();
        const Image post = ReadTexture(FrameTargets.Texture(FrameTarget::Post));
        return Brightness(post.Mean(ghostX - 2, ghostY - 2, ghostX + 2, ghostY + 2));
    };
    Renderers().post.lensGlare = 0.0f;
    const float without = ghost();
    Renderers().post.lensGlare = 1.0f;
    const float with = ghost();
    EXPECT_GT(with, without + 0.02f);
    Renderers().post.lensGlare = std::numeric_limits<float>::quiet_NaN();  // not uploaded: the last value stays
    // This frame has to come straight after the one with strength 1, because the value kept by the
    // program is the last one uploaded.
    EXPECT_NEAR(ghost(), with, 1e-4f);
}

} // namespace
