// Culling, renderer drawing, the highlight and planar reflection passes, mesh paint and debug lines
// in whole frames.
#include "RenderFrameFixture.h"

#include "render/LightManager.h"
#include "render/MeshPaint.h"
#include "render/PassTable.h"
#include "render/ReflectionSystem.h"
#include "render/SpriteFrame.h"

namespace {

// The window is cut off at the last renderer and does not wrap inside a pass: with 65 renderers
// the third pass refreshes only 60 to 64, and the fourth starts again from 0.
TEST_F(RenderFrameTest, RollingRefreshVisitsThirtyRenderersPerFrame) {
    std::vector<Entity> drawn;
    for (int i = 0; i < 65; ++i) drawn.push_back(AddSquare({0.0f, 0.0f, 0.0f}, 0.1f));
    auto& renderers = Renderers();
    // Every renderer is in view; mark them culled and watch which ones each pass refreshes.
    const std::pair<std::uint64_t, std::uint64_t> windows[] = {{0, 30}, {30, 60}, {60, 65}, {0, 30}};
    // The rows must stay in pass order, because the position reached carries over from one pass to
    // the next and nothing here resets it.
    for (const auto& [first, end] : windows) {
        renderers.CountRenderers();
        for (std::uint64_t i = 0; i < renderers.RendererCount(); ++i) renderers.Renderer(i).culled = true;
        RunFramePasses("GeometryPass");
        for (std::uint64_t i = 0; i < renderers.RendererCount(); ++i)
            EXPECT_EQ(renderers.Renderer(i).culled, i < first || i >= end) << "renderer " << i << " window " << first;
    }
}

// A square stays in while its bounding sphere touches the view: at x = 5.5 the sphere begins at
// 4.5, inside 4.8, while at 6.5 it begins at 5.5 and is culled. The square at z = -500 stays in,
// as only the side planes count.
TEST_F(RenderFrameTest, RenderersOutsideTheSidePlanesAreCulled) {
    struct Case {
        Vector3 position;
        bool culled;
    };
    // The view spans x in [-4.8, 4.8] and y in [-2.7, 2.7]; the squares' bounding radius is 1.
    const Case cases[] = {
        {{0, 0, 0}, false},  {{5.5f, 0, 0}, false}, {{6.5f, 0, 0}, true},  {{-6.5f, 0, 0}, true},
        {{0, 3.5f, 0}, false}, {{0, 4.5f, 0}, true}, {{0, -4.5f, 0}, true}, {{0, 0, -500}, false},
    };
    for (const Case& c : cases) {
        const Entity e = AddSquare(c.position);
        // No frame runs in between, so this reads the flag as it stands once the square has been
        // added.
        EXPECT_EQ(RendererOf(e).culled, c.culled) << c.position.x << ", " << c.position.y;
    }
}

TEST_F(RenderFrameTest, NoTimerAdvancesAtTimeScaleZero) {
    const Entity e = AddSquare({0, 0, 0});
    RendererOf(e).highlightIntensity = 1.0f;
    Renderers().debugLines.Add({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1}, 0.5f);
    // A step of zero leaves a float exactly as it was, which is why the checks below can compare
    // for equality without a tolerance.
    DeltaTime = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        Renderers().Update();
        Frame();
    }
    EXPECT_EQ(Renderers().InitialRefreshTimer(), 0.0f);
    EXPECT_FALSE(Renderers().InitialRefreshDone());
    EXPECT_EQ(GetSystem<LightManager>()->RecountTimer(), 0.0f);
    EXPECT_EQ(GetSystem<ReflectionSystem>()->RebakeTimer(), 0.0f);
    EXPECT_EQ(RendererOf(e).highlightIntensity, 1.0f);
    // An assert, not an expect, because the next check indexes the first line and must not run on
    // an empty list.
    ASSERT_EQ(Renderers().debugLines.Lines().size(), 1u);
    EXPECT_EQ(Renderers().debugLines.Lines()[0].remaining, 0.5f);
    // The frame is still drawn.
    EXPECT_EQ(PassesNamed("GeometryPass").size(), 1u);
}

// The limit is compared with the time gathered before the current call's step. The second Update
// brings the timer to 0.6 but still compares 0.3, so the refresh comes with the third.
TEST_F(RenderFrameTest, TheOneShotRefreshRunsHalfASecondAfterAMapLoad) {
    const Entity e = AddSquare({0, 0, 0});
    RendererOf(e).culled = true;
    Renderers().RearmRefresh();
    DeltaTime = 0.3f;
    Renderers().Update();  // 0.3
    Renderers().Update();  // 0.6
    EXPECT_TRUE(RendererOf(e).culled);
    Renderers().Update();  // above 0.5: refresh
    EXPECT_TRUE(Renderers().InitialRefreshDone());
    EXPECT_FALSE(RendererOf(e).culled);
    // Culled by hand again, so that a second refresh would show by clearing the flag of a square
    // that is in view.
    RendererOf(e).culled = true;
    Renderers().Update();  // once only
    EXPECT_TRUE(RendererOf(e).culled);
}

// A cell's offset is its column times uStep plus uOffset, and its row times vStep plus vOffset.
// Index 4 in 3 columns is column 4 % 3 = 1 and row 4 / 3 = 1, giving 1/3 + 0.01 and 0.5 + 0.02.
// Index 6 is past the last cell, 5: the tiling stays one cell, but both offsets become 0, without
// uOffset and vOffset.
TEST_F(RenderFrameTest, SpriteCellsReachTheShader) {
    Texture sheet;
    sheet.isSpritesheet = true;
    sheet.spriteCount = 6;
    sheet.columns = 3;
    sheet.uStep = sheet.uSize = 1.0f / 3.0f;
    sheet.vStep = sheet.vSize = 0.5f;
    sheet.uOffset = 0.01f;
    sheet.vOffset = 0.02f;
    // The id given here is the one the cases put in the renderer's texture field, which ties the
    // square to this sheet.
    assets_.push_back(std::make_shared<TextureWrapper>("/textures", "Textures/sheet.png", std::move(sheet), 0xF0F1));
    struct Case {
        bool spriteAnimation;
        bool hasSheet;
        std::uint32_t index;
        float tiling[2];
        float effect[2];
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {true, true, 4, {third, 0.5f}, {third + 0.01f, 0.52f}},  // column 1, row 1
        {true, true, 2, {third, 0.5f}, {2 * third + 0.01f, 0.02f}},
        {true, true, 6, {third, 0.5f}, {0.0f, 0.0f}},  // past the sheet
        {false, true, 4, {1.0f, 1.0f}, {0.0f, 0.0f}},  // no sprite: the whole texture
    };
    const GLuint program = EngineShaders.Usable(EngineShader::framebuffers_gbuffer)->Program();
    const UniformLocations& u = EngineShaders.Usable(EngineShader::framebuffers_gbuffer)->Uniforms();
    for (const Case& c : cases) {
        const Entity e = AddSquare({0, 0, 0});
        RendererOf(e).spriteAnimation = c.spriteAnimation;
        RendererOf(e).spriteIndex = c.index;
        if (c.hasSheet) RendererOf(e).texture = 0xF0F1;
        Frame();
        float v[4];
        // A program keeps its uniform values after the draw, so this reads what the frame last
        // uploaded to it.
        glGetUniformfv(program, u.tiling_x, &v[0]);
        glGetUniformfv(program, u.tiling_y, &v[1]);
        glGetUniformfv(program, u.effect_x, &v[2]);
        glGetUniformfv(program, u.effect_y, &v[3]);
        EXPECT_NEAR(v[0], c.tiling[0], 1e-6) << c.index;
        EXPECT_NEAR(v[1], c.tiling[1], 1e-6) << c.index;
        EXPECT_NEAR(v[2], c.effect[0], 1e-6) << c.index;
        EXPECT_NEAR(v[3], c.effect[1], 1e-6) << c.index;
        // The next case needs its square to be the only one drawn, or the values read back could
        // belong to this one.
        RemoveEntity(e);
    }
}

// The intensity falls by 3.5 x 0.02 = 0.07 a frame, before it is compared with 0.1: the first
// frame draws at 0.93 and the twelfth at 0.16. Comparing first would give a thirteenth drawn
// frame.
TEST_F(RenderFrameTest, AHighlightOfOneShowsForAboutAQuarterSecond) {
    const Entity e = AddSquare({0, 0, 0});
    RendererOf(e).highlightIntensity = 1.0f;
    RendererOf(e).highlightColour = {1.0f, 0.5f, 0.0f, 1.0f};
    DeltaTime = 0.02f;
    int drawnFrames = 0;
    bool visibleOnFirst = false;
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        if (!PassesNamed("HighlightPass").empty()) {
            if (drawnFrames == 0) {
                const Rgba p = ReadTexture(FrameTargets.Texture(FrameTarget::Highlight)).At(PixelX(0), PixelY(0));
                visibleOnFirst = p.r > 0.5f && p.g > 0.25f && p.b < 0.1f;
            }
            ++drawnFrames;
        }
    }
    EXPECT_TRUE(visibleOnFirst);
    // (1.0 - 0.1) / 3.5 = 0.257 s: 12 frames of 0.02 s stay above 0.1, the 13th is at 0.09.
    EXPECT_EQ(drawnFrames, 12);
    // The fall goes on after the highlight stops being drawn, through 0.09 and 0.02 to -0.05, and
    // is not held at zero.
    EXPECT_LT(RendererOf(e).highlightIntensity, 0.0f);
    // The target must read black although no highlight was drawn in the last frames; otherwise the
    // last one drawn would linger in it.
    const Rgba after = ReadTexture(FrameTargets.Texture(FrameTarget::Highlight)).At(PixelX(0), PixelY(0));
    EXPECT_LT(after.r, 0.01f);
}

TEST_F(RenderFrameTest, TheHighlightPassUploadsThroughItsOwnProgram) {
    // A material whose own shader has other uniform locations than the highlight shader: the
    // highlight colour must still land in the highlight program.
    const Entity e = AddSquare({0, 0, 0}, 1.0f, {MakeMaterial({0.2f, 0.2f, 0.2f}, EngineShader::shader_forward)});
    RendererOf(e).highlightIntensity = 1.0f;
    RendererOf(e).highlightColour = {0.0f, 1.0f, 0.0f, 1.0f};
    Frame();
    const Rgba p = ReadTexture(FrameTargets.Texture(FrameTarget::Highlight)).At(PixelX(0), PixelY(0));
    EXPECT_GT(p.g, 0.5f);
    EXPECT_LT(p.r, 0.1f);
    // Setting a uniform at a location the current program does not have raises
    // GL_INVALID_OPERATION, so a stray upload can show here even when the colour comes out right.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The square sits off centre in x so that the mirrored and the unmirrored place are different
// pixels: it must show at x = -2 and leave x = 2 black.
TEST_F(RenderFrameTest, ThePlanarReflectionMirrorsTheSceneInZ) {
    const Entity e = AddSquare({2.0f, 1.0f, 1.0f}, 0.5f, {MakeMaterial({0.9f, 0.2f, 0.1f})});
    // Turned to face -z: the reflection sees the scene from below and culls back faces.
    EntityTransform(e).rotation = {180.0f, 0.0f, 0.0f};
    // The rotation is a plain field, so the transform manager has to be told that it changed. Half
    // a turn about x keeps the square's centre and outline and only reverses its facing.
    GetSystem<TransformManager>()->MarkDirty(EntityTransform(e));
    Frame();
    const Image reflection = ReadTexture(FrameTargets.Texture(FrameTarget::PlanarReflection));
    // Seen from below the mirror, +x is on the left.
    const Rgba mirrored = reflection.At(PixelX(-2.0f), PixelY(1.0f));
    const Rgba direct = reflection.At(PixelX(2.0f), PixelY(1.0f));
    EXPECT_GT(mirrored.r, 0.5f);
    // The lead of red over blue shows that this is the square's own colour and not just something
    // bright.
    EXPECT_GT(mirrored.r, mirrored.b + 0.4f);
    EXPECT_LT(direct.r, 0.01f);
    // A renderer with "planar" clear is left out.
    RendererOf(e).planar = false;
    Frame();
    const Image without = ReadTexture(FrameTargets.Texture(FrameTarget::PlanarReflection));
    EXPECT_LT(without.At(PixelX(-2.0f), PixelY(1.0f)).r, 0.01f);
}

// The colour block of a mesh's vertex buffer.
std::vector<Vector3> UploadedColours(const Mesh& mesh) {
    std::vector<Vector3> colours(mesh.colours.size());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    // The colours lie together from colourOffset on, not interleaved with other attributes, so one
    // read fetches them all. The buffer must already hold as many colours as the mesh has.
    glGetBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mesh.colourOffset),
                       static_cast<GLsizeiptr>(colours.size() * sizeof(Vector3)), colours.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return colours;
}

TEST_F(RenderFrameTest, PaintReachesTheVertexBufferWhenDrawn) {
    const Entity e = AddSquare({0, 0, 0});  // vertices at (+-1, +-1, 0)
    Component_ModelRenderer& renderer = RendererOf(e);
    // The paint belongs to the renderer, but the buffer it is uploaded to belongs to the mesh of
    // the model asset, so the checks look in both places.
    const Mesh& mesh = renderer.model.GetAsset()->meshes[0];
    ASSERT_EQ(renderer.paint.size(), 1u);
    ASSERT_EQ(renderer.paint[0].size(), 4u);

    for (Vector3& v : renderer.paint[0]) v = {0.5f, 0.2f, 0.3f};
    // Taking 1 from a red of 0.5, twice, must end at 0 and not at -1.5, with green and blue
    // untouched.
    PaintEntity(renderer, {-1.0f, 0.0f, 0.0f});
    PaintEntity(renderer, {-1.0f, 0.0f, 0.0f});
    Frame();
    for (const Vector3& v : UploadedColours(mesh)) EXPECT_EQ(v, (Vector3{0.0f, 0.2f, 0.3f}));

    // PaintArea: range 4 weighs 1 at the centre, 0.5 at distance 1 and 0 from distance 2.
    struct Case {
        Vector3 centre;
        float expectedRed[4];  // vertex order (-1,-1), (1,-1), (1,1), (-1,1)
    };
    // The weight is 1 - 2 x distance / range, held at 0. From (0, -1) the two lower corners are at
    // distance 1 and get 0.5; the upper two, at 2.24, would get -0.12 and so get 0. From the
    // middle all four are at 1.41 and get 0.29.
    const Case cases[] = {
        {{-1, -1, 0}, {1.0f, 0.0f, 0.0f, 0.0f}},
        {{0, -1, 0}, {0.5f, 0.5f, 0.0f, 0.0f}},
        {{0, 0, 0}, {1.0f - 2.0f * std::sqrt(2.0f) / 4.0f, 1.0f - 2.0f * std::sqrt(2.0f) / 4.0f,
                     1.0f - 2.0f * std::sqrt(2.0f) / 4.0f, 1.0f - 2.0f * std::sqrt(2.0f) / 4.0f}},
    };
    for (const Case& c : cases) {
        // Paint builds up from call to call, so each case has to start from black.
        for (Vector3& v : renderer.paint[0]) v = Vector3Zero;
        Renderers().PaintArea(c.centre, {1.0f, 0.0f, 0.0f}, 4.0f);
        Frame();
        const std::vector<Vector3> uploaded = UploadedColours(mesh);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(uploaded[k].x, c.expectedRed[k], 1e-5) << k;
    }
    // The green step: every vertex whose red is above 0.15 gains 0.002, whatever its distance.
    for (Vector3& v : renderer.paint[0]) v = {0.2f, 0.0f, 0.0f};
    // The paint's weight ends at range / 2 = 50, and the square is about 100 away, so the white
    // adds nothing and green changes by the step alone. The square is still visited, being within
    // 200.
    Renderers().PaintArea({100, 0, 0}, {1, 1, 1}, 100.0f);
    EXPECT_NEAR(renderer.paint[0][0].y, 0.002f, 1e-7);
}

// With a range of 4 the visit reaches 8 units, so the square at 7 is visited and the one at 9 is
// not.
TEST_F(RenderFrameTest, PaintAreaReachesRenderersWithinTwiceTheRange) {
    const Entity near = AddSquare({7, 0, 0}, 0.1f);
    const Entity far = AddSquare({9, 0, 0}, 0.1f);
    // Both are beyond the weight's reach (range / 2); a visit shows as the green step on red paint.
    for (Entity e : {near, far})
        for (Vector3& v : RendererOf(e).paint[0]) v = {0.5f, 0.0f, 0.0f};
    Renderers().PaintArea({0, 0, 0}, {0, 0, 1}, 4.0f);
    EXPECT_NEAR(RendererOf(near).paint[0][0].y, 0.002f, 1e-7);
    EXPECT_EQ(RendererOf(far).paint[0][0].y, 0.0f);
}

TEST_F(RenderFrameTest, ADebugLineIsVisibleUntilItsTimeRunsOut) {
    AddSquare({-4.5f, -2.5f, 0}, 0.05f);  // the geometry pass needs a renderer
    Renderers().debugLines.Add({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {1, 0, 0, 1}, 1.0f);
    DeltaTime = 0.5f;
    Renderers().Update();
    Frame();
    const Image screen = ReadScreen();
    float green = 0.0f;
    // The line is thin and may be rasterised a pixel or so off the computed row, so the brightest
    // of five rows counts.
    for (int y = PixelY(0) - 2; y <= PixelY(0) + 2; ++y) green = std::max(green, screen.At(PixelX(0), y).g);
    EXPECT_GT(green, 0.25f);  // after the grading and vignette of the post effects
    EXPECT_LT(screen.At(PixelX(0), PixelY(2.0f)).g, 0.1f);
    // 1.0 - 0.5 - 0.5 is exactly 0 in floats, so this also pins down that a line with no time left
    // is removed, not drawn once more.
    Renderers().Update();  // 1 s gone: removed
    EXPECT_TRUE(Renderers().debugLines.Lines().empty());
    Frame();
    const Image after = ReadScreen();
    green = 0.0f;
    for (int y = PixelY(0) - 2; y <= PixelY(0) + 2; ++y) green = std::max(green, after.At(PixelX(0), y).g);
    EXPECT_LT(green, 0.1f);
}

// The line added with no time goes at the first ageing, and the other two close up in the order
// they were added. Vertices lists two points a line, start then end.
TEST_F(RenderFrameTest, DebugLinesAgeAndKeepTheirOrder) {
    Renderers().debugLines.Add({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1}, 0.0f);
    Renderers().debugLines.Add({0, 0, 0}, {2, 0, 0}, {1, 1, 1, 1}, 1.0f);
    Renderers().debugLines.Add({0, 0, 0}, {3, 0, 0}, {1, 1, 1, 1}, 2.0f);
    DeltaTime = 0.016f;
    Renderers().debugLines.Age(DeltaTime);
    ASSERT_EQ(Renderers().debugLines.Lines().size(), 2u);
    EXPECT_EQ(Renderers().debugLines.Lines()[0].to.x, 2.0f);
    EXPECT_EQ(Renderers().debugLines.Vertices(), (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {3, 0, 0}}));
}

// The number of draws is the smaller of the two counts: 2 materials and 1 mesh give 1, 0 materials
// and 1 mesh give 0.
TEST_F(RenderFrameTest, MaterialSlotsAndMeshesDrawTheirMinimum) {
    // Two materials for a one-mesh model draw one mesh; no material draws nothing.
    const Entity two = AddSquare({0, 0, 0}, 1.0f, {MakeMaterial({0.5f, 0, 0}), MakeMaterial({0, 0.5f, 0})});
    Frame();
    EXPECT_EQ(PassesNamed("GeometryPass").size(), 1u);
    GetComponent<Component_Material>(two).materials.clear();
    Frame();
    EXPECT_TRUE(PassesNamed("GeometryPass").empty());
}

TEST_F(RenderFrameTest, TransparentMaterialsAreLeftOutOfTheGBuffer) {
    AddSquare({0, 0, 0}, 1.0f, {MakeMaterial({0.9f, 0.9f, 0.9f}, EngineShader::framebuffers_gbuffer, true)});
    Frame();
    EXPECT_TRUE(PassesNamed("GeometryPass").empty());
    // The pixel at the square's centre keeps 0, so nothing of its 0.9 colour was written there.
    EXPECT_NEAR(ReadTexture(FrameTargets.Texture(FrameTarget::GBuffer, 3)).At(PixelX(0), PixelY(0)).r, 0.0f, 1e-3);
}

TEST_F(RenderFrameTest, TheForwardPassDrawsCulledRenderersToo) {
    const Entity e = AddSquare({0, 0, 0}, 1.0f, {MakeMaterial({0.9f, 0.1f, 0.1f})});
    RendererOf(e).culled = true;
    // No whole frame runs in this test, so the steps that come before the pass are made by hand,
    // starting with the renderer count.
    Renderers().CountRenderers();
    // ForwardPass draws into whatever target is open. Clearing this one to black first means that
    // the red read below can only come from the pass.
    OpenPassTarget(FrameTargets[FrameTarget::Composite].framebuffer, W, H, PassClear::ColourAndDepth, OpaqueBlack);
    Renderers().ForwardPass(Cameras.game->view, Cameras.game->projection);
    const Rgba p = ReadTexture(FrameTargets.Texture(FrameTarget::Composite)).At(PixelX(0), PixelY(0));
    EXPECT_GT(p.r, 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
