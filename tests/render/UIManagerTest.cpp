// UIManager: the hover test, and the three draw passes read back as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "RenderAssets.h"
#include "UIDrawFixture.h"
#include "core/Clock.h"
#include "core/Input.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "ecs/TransformManager.h"
#include "render/EngineShaders.h"
#include "render/UIManager.h"
#include "render/UIResources.h"
#include "scene/Component_UI.h"
#include "support/TempDir.h"

namespace {

// Widgets, materials and UIResources refer to assets by these ids alone; a reference resolves to
// the wrapper a test builds with the same id.
constexpr Corvath::AssetUUID kPlaneId = 0xD001, kMaterialId = 0xD002, kColourShaderId = 0xD003;

// Leaves type at its default, which is what marks the widget as text; ImageWidget sets it to true.
UIWidget TextWidget(const std::string& text, Vector4 colour = {1, 1, 1, 1}) {
    UIWidget w;
    w.text = text;
    w.colour = colour;
    return w;
}

// The two flags choose the pass: normal goes to DrawLayer1, blurmask to DrawLayer2 and neither to
// DrawWidgets. The material is stored as an id, so a test that draws or copies it must keep a
// MaterialWrapper with kMaterialId alive.
UIWidget ImageWidget(bool normal, bool blurmask, Vector4 colour = {1, 1, 1, 1}) {
    UIWidget w;
    w.type = true;
    w.normal = normal;
    w.blurmask = blurmask;
    w.material = kMaterialId;
    w.colour = colour;
    w.scale = {60, 40};
    return w;
}

// The ECS with UIManager, and a fresh entity per component.
class UIManagerBase {
protected:
    // Must run before Manager() or MakeUI, because both work on the ECS and Manager() dereferences
    // the system pointer without a check.
    void StartEcs() { InitECS(); }
    void StopEcs() { ShutdownECS(); }

    static UIManager& Manager() { return *GetSystem<UIManager>(); }

    // The position is a fraction of the viewport, so 0.5 on a width of 1920 is pixel 960. The
    // alpha belongs to the whole component and applies on top of each widget's colour.
    static Entity MakeUI(Vector3 position, std::vector<UIWidget> widgets, float alpha = 1.0f) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e).position = position;
        Component_UI& ui = AddComponent<Component_UI>(e);
        // Read the size before the vector is moved from on the next line. Despite its name the
        // count includes image widgets, and a count of 0 keeps the whole component from being
        // drawn.
        ui.textCount = static_cast<int>(widgets.size());
        ui.widgets = std::move(widgets);
        ui.alpha = alpha;
        return e;
    }

    TempDir dir_{true};
};

// Hover tests need a viewport size and a cursor but no pixels, so SetUp does not ask for a GL
// context and these tests also run where the drawing tests are skipped.
class UIHoverTest : public ::testing::Test, protected UIManagerBase {
protected:
    void SetUp() override {
        StartEcs();
        Cameras.game = std::make_shared<Camera>();
        Cameras.game->viewportWidth = 1920;
        Cameras.game->viewportHeight = 1080;
        Cameras.active = Cameras.game;
    }
    void TearDown() override {
        Cameras.game.reset();
        Cameras.active.reset();
        // The cursor position is global and would otherwise carry over into the next test.
        ResetInput();
        StopEcs();
    }
    // The mouse at (x, y) with y measured from the bottom.
    static void MouseAt(float x, float yUp) { Input.CursorPosition = {x, 1080.0f - yUp}; }
};

TEST_F(UIHoverTest, HoverBoxIncludesItsEdges) {
    const Entity e = MakeUI({0.5f, 0.5f, 0}, {TextWidget("x")});
    Component_UI& ui = GetComponent<Component_UI>(e);
    struct Case {
        float x, y;
        bool hovered;
    };
    // The anchor is at (960, 540) and the box reaches 50 pixels each way, so x runs from 910 to
    // 1010 and y from 490 to 590. The first four points are three corners and the centre; the last
    // four lie one pixel beyond the left, right, bottom and top edges.
    const Case cases[] = {{910, 490, true},  {1010, 590, true},  {960, 540, true},  {910, 590, true},
                          {909, 540, false}, {1011, 540, false}, {960, 489, false}, {960, 591, false}};
    for (const Case& c : cases) {
        MouseAt(c.x, c.y);
        Manager().Update();
        EXPECT_EQ(ui.hovered, c.hovered) << c.x << ", " << c.y;
    }
}

// Hovering does not depend on being drawn: an alpha of 0.005 and an empty widget list both
// suppress drawing, yet Update still sets and clears the flag. An inactive entity is passed over
// entirely, so its flag is neither set nor cleared.
TEST_F(UIHoverTest, UndrawnComponentsAreHoverTestedAndInactiveOnesKeepTheirFlag) {
    const Entity faint = MakeUI({0.5f, 0.5f, 0}, {TextWidget("x")}, 0.005f);
    const Entity empty = MakeUI({0.5f, 0.5f, 0}, {});
    const Entity inactive = MakeUI({0.5f, 0.5f, 0}, {TextWidget("x")});
    GetSystem<TransformManager>()->SetActive(inactive, false);
    MouseAt(960, 540);
    Manager().Update();
    EXPECT_TRUE(GetComponent<Component_UI>(faint).hovered);
    EXPECT_TRUE(GetComponent<Component_UI>(empty).hovered);
    EXPECT_FALSE(GetComponent<Component_UI>(inactive).hovered);
    // Set by hand to show the other direction: with the mouse far away an active component loses
    // the flag, while this one must keep it.
    GetComponent<Component_UI>(inactive).hovered = true;
    MouseAt(0, 0);
    Manager().Update();
    EXPECT_FALSE(GetComponent<Component_UI>(faint).hovered);
    EXPECT_TRUE(GetComponent<Component_UI>(inactive).hovered);
}

// The widget list has two entries, so 2 is the first index past the end. Bad indices and widgets
// without a material give null, and the caller has to check for it.
TEST_F(UIHoverTest, EnsureWidgetMaterialChecksTheIndexAndCopiesOnce) {
    Material shared;
    // A recognisable value, so that the later comparison shows the copy took over the shared
    // material's contents.
    shared.cutoff = 0.5f;
    auto asset = std::make_shared<MaterialWrapper>("/m", "Materials/W.matj", std::move(shared), kMaterialId);
    const Entity e = MakeUI({0, 0, 0}, {ImageWidget(false, false), TextWidget("t")});
    Component_UI& ui = GetComponent<Component_UI>(e);
    for (const int bad : {-1, 2, 1000}) EXPECT_EQ(EnsureWidgetMaterial(ui, bad), nullptr) << bad;
    EXPECT_EQ(EnsureWidgetMaterial(ui, 1), nullptr) << "a widget without material gets no copy";
    EXPECT_FALSE(ui.widgets[1].ownMaterial);
    Material* own = EnsureWidgetMaterial(ui, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, asset->GetAsset());
    EXPECT_EQ(own->cutoff, 0.5f);
    EXPECT_TRUE(ui.widgets[0].ownMaterial);
    // A second call returns the same pointer. If it copied again, changes made through the first
    // pointer would be lost.
    EXPECT_EQ(EnsureWidgetMaterial(ui, 0), own);
}

// Drawing: the fixture's 320 x 180 target, the game font and the engine's UI shaders.
class UIDrawTest : public UIDrawFixture, protected UIManagerBase {
protected:
    void SetUp() override {
        UIDrawFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so without this check the
        // rest would go on to make GL objects with no context.
        if (IsSkipped()) return;
        StartEcs();
        Cameras.active = Cameras.game;
        shaders_ = std::make_unique<BoundUIShaders>(0xA100);
        UIResources.fonts[UITextFont] = std::make_unique<Font>(Font::Load(std::string(ENGINE_GAME_DIR) + "/" + UIFontPath, 60));
        plane_ = std::make_shared<ModelWrapper>("/game", "Models/plane.fbx", MakeSquareModel(0.5f), kPlaneId);
        UIResources.planeModel = kPlaneId;
        colourShader_ = MakeEngineShader(kColourShaderId, "shader_ui_color");
        Material material;
        material.shader = kColourShaderId;
        material_ = std::make_shared<MaterialWrapper>("/m", "Materials/W.matj", std::move(material), kMaterialId);
        // The clock is global, and pingPong widgets take their brightness from it; at 0 they are
        // at full strength.
        TotalTime = 0.0f;
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, and then there is no ECS to stop.
        // Otherwise things are released roughly in the reverse order of SetUp, with the base
        // fixture last.
        if (!GlContext::Available()) return;
        material_.reset();
        colourShader_.reset();
        // Clear the global id before its model is released, so that it does not go on naming an
        // asset that is gone.
        UIResources.planeModel = Corvath::AssetUUID{0};
        plane_.reset();
        UIResources.fonts[UITextFont].reset();
        shaders_.reset();
        Cameras.active.reset();
        TotalTime = 0.0f;
        StopEcs();
        UIDrawFixture::TearDown();
    }

    // Each call shows one frame by itself: the target is bound and cleared first, so a test can
    // draw repeatedly and compare the results. The clear colour is set again because it is GL
    // state that persists between calls.
    std::vector<float> DrawWidgetsAndRead() {
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        Manager().DrawWidgets();
        return Read();
    }

    // The bounding box of the pixels where the channel is above the threshold.
    static Box Channel(const std::vector<float>& pixels, int channel, float threshold, bool othersLow) {
        Box b;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float* p = At(pixels, x, y);
                if (p[channel] <= threshold) continue;
                // The modulo steps to the other two colour channels: for red (0) they are 1 and 2.
                // This keeps white pixels, which are also high in red, out of a search for red.
                if (othersLow && (p[(channel + 1) % 3] > 0.2f || p[(channel + 2) % 3] > 0.2f)) continue;
                if (b.x0 < 0 || x < b.x0) b.x0 = x;
                if (b.y0 < 0 || y < b.y0) b.y0 = y;
                if (x > b.x1) b.x1 = x;
                if (y > b.y1) b.y1 = y;
            }
        return b;
    }
    // Any channel of any pixel above zero (an alpha of 0.01 draws about 0.0001 over black).
    static bool AnythingDrawn(const std::vector<float>& pixels) {
        // The limit lies between 0 and 0.0001, the faintest result expected. An 8-bit channel has
        // steps of about 0.004 and would round that to 0, so the check relies on a target with
        // finer steps.
        for (const float v : pixels)
            if (v > 2e-5f) return true;
        return false;
    }
    static float MaxChannel(const std::vector<float>& pixels, int channel) {
        float m = 0.0f;
        // Starts at the channel and steps over whole RGBA pixels. Taking the maximum reads a fully
        // covered pixel inside a glyph, so soft edges do not lower the result.
        for (std::size_t i = static_cast<std::size_t>(channel); i < pixels.size(); i += 4) m = std::max(m, pixels[i]);
        return m;
    }

    // These hold the assets for the length of a test; the UI code gets at them through ids.
    std::unique_ptr<BoundUIShaders> shaders_;
    std::shared_ptr<ModelWrapper> plane_;
    std::shared_ptr<ShaderWrapper> colourShader_;
    std::shared_ptr<MaterialWrapper> material_;
};

TEST_F(UIDrawTest, TwoTextWidgetsFormOneCentredLineInTheirOwnColours) {
    const Entity e = MakeUI({0.5f, 0.5f, 0}, {TextWidget("ABC", {1, 0, 0, 1}), TextWidget("DE", {1, 1, 1, 1})});
    const auto pixels = DrawWidgetsAndRead();
    const Box all = Covered(pixels, 0.3f);
    ASSERT_GT(all.Width(), 40);
    EXPECT_NEAR((all.x0 + all.x1) / 2.0f, W / 2.0f, 6.0f) << "the line is centred on the anchor";
    const Box red = Channel(pixels, 0, 0.5f, true);
    // Green is enough to find the white text, because the red text has none.
    const Box white = Channel(pixels, 1, 0.5f, false);
    ASSERT_GT(red.Width(), 0);
    ASSERT_GT(white.Width(), 0);
    EXPECT_LT(red.x1, white.x0) << "ABC in red stands left of DE in white";
    EXPECT_EQ(red.x0, all.x0);
    EXPECT_EQ(white.x1, all.x1);

    // The same line as one widget covers the same pixels.
    GetComponent<Component_UI>(e).widgets = {TextWidget("ABCDE")};
    // The count is a separate field that does not follow the vector, and MakeUI had set it to 2.
    GetComponent<Component_UI>(e).textCount = 1;
    const Box joined = Covered(DrawWidgetsAndRead(), 0.3f);
    EXPECT_NEAR(joined.x0, all.x0, 1);
    EXPECT_NEAR(joined.x1, all.x1, 1);
}

TEST_F(UIDrawTest, ComponentsThatAreNotDrawableDrawNothing) {
    struct Case {
        const char* what;
        float alpha;
        int textCount;
        bool active;
        bool uiOff;
        bool drawn;
    };
    // The alpha cases place the cutoff between 0.005 and 0.01, and NaN counts as not drawable. In
    // each later case a single property is changed from the visible one.
    const Case cases[] = {
        {"visible", 1.0f, 1, true, false, true},         {"alpha 0.01", 0.01f, 1, true, false, true},
        {"alpha 0.005", 0.005f, 1, true, false, false},  {"alpha NaN", std::nanf(""), 1, true, false, false},
        {"textCount 0", 1.0f, 0, true, false, false},    {"inactive entity", 1.0f, 1, false, false, false},
        {"UI-off flag", 1.0f, 1, true, true, false},
    };
    for (const Case& c : cases) {
        // One text and one image widget, so a case that expects nothing covers both kinds at once.
        const Entity e = MakeUI({0.5f, 0.5f, 0}, {TextWidget("HH"), ImageWidget(false, false)}, c.alpha);
        GetComponent<Component_UI>(e).textCount = c.textCount;
        GetSystem<TransformManager>()->SetActive(e, c.active);
        Cameras.game->uiOff = c.uiOff;
        EXPECT_EQ(AnythingDrawn(DrawWidgetsAndRead()), c.drawn) << c.what;
        // Without this the visible component of the first case would still be drawn in the later
        // ones and make them fail.
        RemoveEntity(e);
    }
    Cameras.game->uiOff = false;
}

TEST_F(UIDrawTest, TextsOfAnyContentAreDrawnOrSkipped) {
    const Entity e = MakeUI({0.5f, 0.5f, 0}, {TextWidget("")});
    struct Case {
        std::string text;
        bool drawn;
    };
    // The second text consists solely of bytes above 127 and draws nothing, while a single such
    // byte between letters does not stop the letters. The literal is split before the b because b
    // is a hex digit and would be read as part of the escape. The last text is far wider than the
    // target and must still draw.
    const Case cases[] = {{"", false}, {"\xC3\xA9\xE2\x82\xAC", false}, {"a\xFF" "b", true}, {std::string(5000, 'W'), true}};
    for (const Case& c : cases) {
        GetComponent<Component_UI>(e).widgets[0].text = c.text;
        EXPECT_EQ(AnythingDrawn(DrawWidgetsAndRead()), c.drawn) << c.text.size();
    }
    // GL keeps an error until it is read, so one check after the loop covers the draws of every
    // case.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UIDrawTest, PingPongPulsesWithPeriodTwoPiOverFive) {
    UIWidget w = TextWidget("HH", {1, 0, 0, 1});
    w.pingPong = true;
    MakeUI({0.5f, 0.5f, 0}, {w});
    const float period = 2.0f * 3.14159265f / 5.0f;
    struct Case {
        float time, factor;
    };
    // Drawn over black with (alpha, 1 - alpha) blending, a colour c * p shows as c * p * p.
    const Case cases[] = {{0.0f, 1.0f}, {period / 2.0f, 0.5f}, {period, 1.0f}, {period * 1.5f, 0.5f}, {period / 4.0f, 0.75f}};
    for (const Case& c : cases) {
        TotalTime = c.time;
        // At half a period the factor 0.5 should therefore read as 0.25, and at a quarter 0.75
        // reads as about 0.56.
        EXPECT_NEAR(MaxChannel(DrawWidgetsAndRead(), 0), c.factor * c.factor, 0.03f) << c.time;
    }
}

TEST_F(UIDrawTest, ImageWidgetsGoToTheirPass) {
    // Left: a normal widget; middle: a blurmask widget; right: a widget of the final pass;
    // far left: both flags (drawn by no pass).
    UIWidget normal = ImageWidget(true, false), blurmask = ImageWidget(false, true), plain = ImageWidget(false, false),
             both = ImageWidget(true, true);
    // Offsets are pixels from the anchor at x = 160, which puts the centres at 80, 240 and 20; the
    // blurmask widget stays at 160. The checks below sample these columns.
    normal.pos = {-80, 0};
    plain.pos = {80, 0};
    both.pos = {-140, 0};
    plain.colour = {0, 1, 0, 1};
    MakeUI({0.5f, 0.5f, 0}, {normal, blurmask, plain, both}, 0.8f);
    auto drawn = [&](const std::vector<float>& pixels, int x) { return At(pixels, x, H / 2)[3] > 0.01f; };
    // Layer 1 fills the whole target with its background, so coverage says nothing there; a widget
    // shows as a change from the background's red of 0.5.
    auto red = [&](const std::vector<float>& pixels, int x) { return At(pixels, x, H / 2)[0]; };

    // Layer 1: the background everywhere, the normal widget with the alpha as its colour.
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    Manager().DrawLayer1();
    auto pixels = Read();
    EXPECT_NEAR(At(pixels, 5, 5)[0], 0.5f, 0.01f);
    EXPECT_NEAR(At(pixels, 5, 5)[2], 1.0f, 0.01f);
    // With alpha 0.8 this is 0.64 + 0.1 = 0.74, clearly apart from the bare background.
    EXPECT_NEAR(red(pixels, W / 2 - 80), 0.8f * 0.8f + 0.5f * 0.2f, 0.02f);  // (a, a, a, a) over the background
    EXPECT_NEAR(red(pixels, W / 2), 0.5f, 0.01f);
    EXPECT_NEAR(red(pixels, W / 2 - 140), 0.5f, 0.01f);
    // Each starts as the opposite of what is expected, so a query that wrote nothing could not
    // pass. Layer 1 leaves blending off and the depth test on.
    GLboolean blend = GL_TRUE, depth = GL_FALSE;
    glGetBooleanv(GL_BLEND, &blend);
    glGetBooleanv(GL_DEPTH_TEST, &depth);
    EXPECT_EQ(blend, GL_FALSE);
    EXPECT_EQ(depth, GL_TRUE);
    glDisable(GL_DEPTH_TEST);

    // Layer 2: only the blurmask widget.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // No bind is needed because Read left the target's framebuffer bound.
    Manager().DrawLayer2();
    pixels = Read();
    EXPECT_TRUE(drawn(pixels, W / 2));
    EXPECT_FALSE(drawn(pixels, W / 2 - 80));
    EXPECT_FALSE(drawn(pixels, W / 2 + 80));
    EXPECT_FALSE(drawn(pixels, W / 2 - 140));

    // The final pass: only the plain widget, in its colour times alpha.
    pixels = DrawWidgetsAndRead();
    EXPECT_TRUE(drawn(pixels, W / 2 + 80));
    // Green 1 times alpha 0.8, blended over black with that alpha, gives about 0.64.
    EXPECT_GT(At(pixels, W / 2 + 80, H / 2)[1], 0.5f);
    EXPECT_FALSE(drawn(pixels, W / 2));
    EXPECT_FALSE(drawn(pixels, W / 2 - 80));
    EXPECT_FALSE(drawn(pixels, W / 2 - 140));
}

TEST_F(UIDrawTest, TheFinalPassUsesTheOwnCopyAndTheLayersTheSharedMaterial) {
    UIWidget plain = ImageWidget(false, false);
    const Entity e = MakeUI({0.5f, 0.5f, 0}, {plain});
    Material* own = EnsureWidgetMaterial(GetComponent<Component_UI>(e), 0);
    ASSERT_NE(own, nullptr);
    // The shared material keeps its shader throughout, so an empty picture shows that the pass
    // read the copy.
    own->shader = Corvath::AssetUUID{0};  // the copy draws nothing now
    EXPECT_EQ(Covered(DrawWidgetsAndRead(), 0.01f).Width(), 0);
    // The pointer still refers to the widget's copy, so the change takes effect without another
    // call to EnsureWidgetMaterial.
    own->shader = kColourShaderId;
    EXPECT_GT(Covered(DrawWidgetsAndRead(), 0.01f).Width(), 0);
}

} // namespace
