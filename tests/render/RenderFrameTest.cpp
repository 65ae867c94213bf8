// Whole frames: the order of the passes with their targets and viewports, the frame's pass table
// followed row by row, and the colours the targets are cleared to.
#include "RenderFrameFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "core/Limits.h"
#include "render/EngineAssetCheck.h"
#include "render/FramePasses.h"
#include "render/Panels.h"
#include "render/PostEffectTextures.h"

namespace {

using Pass = std::tuple<std::string, GLuint, int, int>;  // name, framebuffer, viewport width and height

std::vector<Pass> Summary(const std::vector<PassRecordEntry>& passes) {
    std::vector<Pass> out;
    for (const PassRecordEntry& p : passes) out.emplace_back(p.pass, p.framebuffer, p.viewport[2], p.viewport[3]);
    return out;
}

TEST_F(RenderFrameTest, PassesDrawIntoTheTargetsOfThePassTable) {
    const Entity e = AddSquare({0.0f, 0.0f, 0.0f});
    RendererOf(e).highlightIntensity = 1.0f;
    Frame();
    const GLuint shadow = MainDirectionalLight()->GetShadowMap()->framebuffer;
    const int map = MainDirectionalLight()->GetShadowMap()->width;
    const std::vector<Pass> expected{
        {"ShadowPass", shadow, map, map},
        {"HighlightPass", FrameTargets[FrameTarget::Highlight].framebuffer, W, H},
        {"PlanarReflectionPass", FrameTargets[FrameTarget::PlanarReflection].framebuffer, W, H},
        {"GeometryPass", FrameTargets[FrameTarget::GBuffer].framebuffer, W, H},
        {"DebugLines", FrameTargets[FrameTarget::GBuffer].framebuffer, W, H},
        {"LightingPass", FrameTargets[FrameTarget::Lighting].framebuffer, W, H},
        {"VolumetricPass", FrameTargets[FrameTarget::Volumetric].framebuffer, W / 2, H / 2},
        {"Downsample", FrameTargets[FrameTarget::Bloom0].framebuffer, W / 4, H / 4},
        {"Downsample", FrameTargets[FrameTarget::Bloom1].framebuffer, W / 4, H / 4},
        {"HeavyBlurPass", FrameTargets[FrameTarget::HeavyBlurA].framebuffer, W, H},
        {"HeavyBlurPass", FrameTargets[FrameTarget::HeavyBlurB].framebuffer, W, H},
        {"HeavyBlurPass", FrameTargets[FrameTarget::HeavyBlurA].framebuffer, W, H},
        {"LightBlurPass", FrameTargets[FrameTarget::LightBlurA].framebuffer, W, H},
        {"LightBlurPass", FrameTargets[FrameTarget::LightBlurB].framebuffer, W, H},
        {"LightBlurPass", FrameTargets[FrameTarget::LightBlurA].framebuffer, W, H},
        {"CompositePass", FrameTargets[FrameTarget::Composite].framebuffer, W, H},
        {"UILayer1", FrameTargets[FrameTarget::UINormalLayer].framebuffer, W, H},
        {"UILayer2", FrameTargets[FrameTarget::UIBlurMaskLayer].framebuffer, W, H},
        {"PostEffectsPass", FrameTargets[FrameTarget::Post].framebuffer, W, H},
        {"UIBlur", FrameTargets[FrameTarget::UIBlur].framebuffer, W, H},
        {"PanelFinalPass", FrameTargets[FrameTarget::Panel0].framebuffer, W, H},
        {"PanelsPass", FrameTargets[FrameTarget::Panels].framebuffer, W, H},
        {"ScreenPass", 0u, W, H},
    };
    EXPECT_EQ(Summary(passes_), expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The frame runs the rows of its pass table in order: a row's draws go into its target, with its
// viewport and its shader in the variant the row chose (the renderers' passes draw with their
// materials' shaders, the geometry row's draws are followed by the debug lines).
TEST_F(RenderFrameTest, EachRowOfThePassTableDrawsIntoItsTargetWithItsViewportAndShader) {
    const Entity e = AddSquare({0.0f, 0.0f, 0.0f});
    RendererOf(e).highlightIntensity = 1.0f;
    Frame();
    std::size_t next = 0;
    for (const FramePass& row : FramePassTable()) {
        if (!PassRuns(row)) continue;
        ASSERT_LT(next, passes_.size()) << row.name;
        const PassRecordEntry& entry = passes_[next];
        EXPECT_EQ(entry.pass, row.name);
        if (row.target != FrameTarget::ShadowMaps) {
            EXPECT_EQ(entry.framebuffer, PassFramebuffer(row.target)) << row.name;
            EXPECT_EQ(entry.viewport[2], W / row.viewportDivisor) << row.name;
            EXPECT_EQ(entry.viewport[3], H / row.viewportDivisor) << row.name;
        }
        if (row.shader != NoShader) {
            const Shader* shader = PassShader(row);
            ASSERT_NE(shader, nullptr) << row.name;
            EXPECT_EQ(entry.program, shader->Program()) << row.name;
        }
        for (++next; next < passes_.size() && passes_[next].pass == row.name &&
                     passes_[next].framebuffer == entry.framebuffer;)
            ++next;
        if (next < passes_.size() && passes_[next].pass == "DebugLines") ++next;
    }
    EXPECT_EQ(next, passes_.size());
}

// The readers of an image the CPU knows to be black are built without reading it: the composite
// reads the highlight silhouettes only in a frame whose highlight pass drew a renderer.
TEST_F(RenderFrameTest, TheCompositeReadsTheHighlightOnlyWhenSomethingIsHighlighted) {
    const Entity e = AddSquare({0.0f, 0.0f, 0.0f});
    for (const bool highlighted : {true, false, true}) {
        SCOPED_TRACE(highlighted);
        RendererOf(e).highlightIntensity = highlighted ? 1.0f : 0.0f;
        Frame();
        GLuint composite = 0;
        for (const PassRecordEntry& entry : passes_)
            if (entry.pass == "CompositePass") composite = entry.program;
        ASSERT_NE(composite, 0u);
        EXPECT_EQ(glGetUniformLocation(composite, "highlightTexture") >= 0, highlighted);
    }
}

// The blurs and the volumetric pass do not write the outputs they would write black (nothing
// scatters here): those keep the clear colour, the light blur's highlight output is written exactly
// when something is highlighted, and every output takes writes again once the frame is drawn.
TEST_F(RenderFrameTest, RowsLeaveTheOutputsTheyWouldWriteBlackAsCleared) {
    const Entity e = AddSquare({0.0f, 0.0f, 0.0f});
    const Rgba black{0, 0, 0, 1};
    for (const bool highlighted : {true, false, true}) {
        SCOPED_TRACE(highlighted);
        RendererOf(e).highlightIntensity = highlighted ? 1.0f : 0.0f;
        Frame();
        struct Case {
            std::string output;
            GLuint texture;
            bool black;
        };
        std::vector<Case> cases{{"volumetric", FrameTargets.Texture(FrameTarget::Volumetric), true}};
        for (int t = 0; t < 2; ++t) {
            const std::string which = t == 0 ? " A" : " B";
            const RenderTarget& heavy = FrameTargets.At(FrameTarget::HeavyBlurA, t);
            const RenderTarget& light = FrameTargets.At(FrameTarget::LightBlurA, t);
            for (const int slot : {2, 3})
                cases.push_back({"heavy" + which + std::to_string(slot), heavy.textures[ColourArraySlots[slot]], true});
            cases.push_back({"light" + which + " 0", light.textures[LightingSlots[0]], true});
            cases.push_back({"light" + which + " 1", light.textures[LightingSlots[1]], !highlighted});
            cases.push_back({"light" + which + " 3", light.textures[LightingSlots[3]], true});
        }
        for (const Case& c : cases) {
            const Rgba mean = ReadTexture(c.texture).Mean(0, 0, W, H);
            if (c.black) {
                EXPECT_EQ(mean.r + mean.g + mean.b, 0.0f) << c.output;
                EXPECT_EQ(mean.a, black.a) << c.output;
            } else {
                EXPECT_GT(mean.r + mean.g + mean.b, 0.0f) << c.output;
            }
        }
        for (GLuint output = 0; output < 4; ++output) {
            GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
            glGetBooleani_v(GL_COLOR_WRITEMASK, output, mask);
            EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]) << "output " << output;
        }
    }
}

// The units of 0..31 that have a sampler object bound, `sampler` or (when 0) any (bit n: unit n); the
// active unit is kept.
std::uint32_t UnitsWithSampler(GLuint sampler) {
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    std::uint32_t units = 0;
    for (int unit = 0; unit < 32; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLint bound = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &bound);
        if (bound != 0 && (sampler == 0 || static_cast<GLuint>(bound) == sampler)) units |= 1u << unit;
    }
    glActiveTexture(static_cast<GLenum>(active));
    return units;
}

// The passes that read images at their own texels do so through the nearest sampler, only while
// they draw: the images are the size of the target, and the ramp is read at its nearest entry.
TEST_F(RenderFrameTest, RowsReadTheirOwnTexelsThroughTheNearestSamplerOnlyWhileTheyDraw) {
    AddSquare({0.0f, 0.0f, 0.0f});
    std::map<std::string, std::uint32_t> seen;
    PassObserver = [&seen](const PassRecordEntry& entry) {
        seen[entry.pass] |= UnitsWithSampler(FrameTargets.texelSampler);
    };
    Frame();
    const std::map<std::string, std::uint32_t> expected = {
        {"ShadowPass", 0},        {"GeometryPass", 0},
        // The lighting pass also reads the omni shadow maps (units 14-29) at their nearest texel.
        {"LightingPass", Units({1, 2, 3, 4, 6}) | 0xFFFFu << 14}, {"VolumetricPass", 0},
        {"Downsample", 0},        {"HeavyBlurPass", 0},
        {"LightBlurPass", 0},     {"CompositePass", Units({1, 5, 6, 7, 11, 12})},
        {"UILayer1", 0},          {"UILayer2", 0},
        {"PostEffectsPass", Units({1, 3, 7, 10, 13})},
        {"UIBlur", Units({1})},  // the layer holds no widget: the image passes through
        {"PanelFinalPass", Units({1})}, {"PanelsPass", Units({1, 2, 3})},
        {"ScreenPass", Units({1})},
    };
    for (const auto& [pass, units] : seen) {
        const auto it = expected.find(pass);
        if (it == expected.end()) continue;
        EXPECT_EQ(units, it->second) << pass;
    }
    EXPECT_EQ(seen.count("CompositePass"), 1u);
    EXPECT_EQ(UnitsWithSampler(0), 0u) << "a sampler stays bound after the frame";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a row draws after its full-screen quad (the UI blur's and the panel's widgets, whose material
// textures may sit on the same units) samples through the textures' own filtering.
TEST_F(RenderFrameTest, TheNearestSamplerIsReleasedOnceTheQuadIsDrawn) {
    static std::uint32_t afterQuad = 0;
    for (const FramePass& row : FramePassTable()) {
        if (std::string(row.name) != "PanelFinalPass") continue;
        FramePass drawn = row;
        drawn.draw = [](const PassContext& context) {
            DrawScreenQuad(context);
            afterQuad = UnitsWithSampler(0) | (context.texelUnits == 0 ? 0x80000000u : 0u);
        };
        PassLocations cache;
        afterQuad = 0xFFFFFFFFu;
        RunPass(drawn, cache, CurrentFrameFacts());
        EXPECT_EQ(afterQuad, 0u);
    }
}

// The builds of the rows' shaders a map can need are made in the frame after it loads (what its
// lights and ramp fix as they are, every state of what play changes): a later frame that turns the
// lens glare on, highlights a renderer and writes another panel makes no build. Without the load,
// that frame makes its builds. The image-based lighting, which needs probes the map does not
// hold, is not built; the warm draws leave no GL error and are not recorded as the frame's passes.
TEST_F(RenderFrameTest, AMapLoadWarmsTheBuildsItsFramesCanNeed) {
    const auto madeBuilds = [] {
        int made = 0;
        for (const PassLocations& row : Renderers().passLocations)
            for (const PassLocations::Build& build : row.builds) made += build.made ? 1 : 0;
        return made;
    };
    const Entity e = AddSquare({0.0f, 0.0f, 0.0f});
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        Renderers().passLocations.clear();
        RendererOf(e).highlightIntensity = 0.0f;
        FrameTargets.panelsDrawn = 0;
        if (loaded) Renderers().RearmRefresh();
        Frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(PassesNamed("LightingPass").size(), 1u) << "the warm draws are not the frame's passes";
        const int made = madeBuilds();
        RendererOf(e).highlightIntensity = 1.0f;
        Renderers().post.lensGlare = 0.5f;
        ScreenPanels.current = 1;
        Frame();
        Frame();
        Renderers().post.lensGlare = 0.0f;
        ScreenPanels.current = 0;
        if (loaded) {
            EXPECT_EQ(madeBuilds(), made);
        } else {
            EXPECT_GT(madeBuilds(), made);
        }
        const std::vector<FramePass>& table = FramePassTable();
        for (std::size_t i = 0; i < table.size() && i < Renderers().passLocations.size(); ++i) {
            if (table[i].shader != EngineShader::ferrow_lighting) continue;
            for (const PassLocations::Build& build : Renderers().passLocations[i].builds) EXPECT_FALSE(build.made);
        }
    }
}

// Every row binds each texture unit and each sampler once, on units a fragment shader has.
TEST(FramePassTable, EachRowBindsEachUnitAndSamplerOnce) {
    for (const FramePass& row : FramePassTable()) {
        std::set<int> units;
        std::set<std::string> samplers;
        for (const PassInput& input : row.inputs) {
            EXPECT_TRUE(units.insert(input.unit).second) << row.name << " unit " << input.unit;
            EXPECT_TRUE(samplers.insert(input.sampler).second) << row.name << " " << input.sampler;
            EXPECT_GE(input.unit, 0) << row.name;
            EXPECT_LT(input.unit, Limits::FragmentTextureUnits) << row.name;
        }
        // What a build reads texel by texel is among what the row binds.
        for (int i = 0; i < row.builds.count; ++i)
            for (int unit = 0; unit < 32; ++unit)
                EXPECT_TRUE(!(row.builds.build(i).texelUnits & (1u << unit)) || units.count(unit) == 1)
                    << row.name << " build " << i << " unit " << unit;
    }
}

TEST_F(RenderFrameTest, OddSizesHalveAndQuarterTowardZero) {
    const int w = 1279, h = 9;
    FramebufferSize = {w, h};
    CreateVolumetricTarget(w, h);
    CreateSceneTargets(w, h);
    CreateRenderTargets(w, h);
    Frame();
    ASSERT_EQ(PassesNamed("VolumetricPass").size(), 1u);
    EXPECT_EQ(PassesNamed("VolumetricPass")[0].viewport[2], 639);
    EXPECT_EQ(PassesNamed("VolumetricPass")[0].viewport[3], 4);
    EXPECT_EQ(PassesNamed("Downsample")[0].viewport[2], 319);
    EXPECT_EQ(PassesNamed("Downsample")[0].viewport[3], 2);
}

TEST_F(RenderFrameTest, UndrawnTargetsShowTheirClearColours) {
    Frame();
    Frame();  // steady play: the previous frame ended with (0, 0, 0, 1) in effect
    struct Case {
        const char* target;
        GLuint texture;
        Rgba colour;
    };
    const Case cases[] = {
        {"HighlightTarget", FrameTargets.Texture(FrameTarget::Highlight), {0, 0, 0, 1}},
        {"PlanarReflectionTarget", FrameTargets.Texture(FrameTarget::PlanarReflection), {0, 0, 0, 0}},
        {"UILayerTargets[1]", FrameTargets.Texture(FrameTarget::UIBlurMaskLayer), {0.5f, 0.5f, 1, 1}},
        {"GBuffer albedo", FrameTargets.Texture(FrameTarget::GBuffer, 2), {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Rgba p = ReadTexture(c.texture).Mean(0, 0, W, H);
        EXPECT_NEAR(p.r, c.colour.r, 1e-3) << c.target;
        EXPECT_NEAR(p.g, c.colour.g, 1e-3) << c.target;
        EXPECT_NEAR(p.b, c.colour.b, 1e-3) << c.target;
        EXPECT_NEAR(p.a, c.colour.a, 1e-3) << c.target;
    }
}

// The chain's current image is always defined where it is read: every row that reads it comes after
// a row that always runs and passes its image on, and a row passes on the image of a frame target.
TEST(FramePassTable, TheCurrentImageIsPassedOnBeforeItIsRead) {
    bool passedOn = false;
    for (const FramePass& row : FramePassTable()) {
        for (const PassInput& input : row.inputs) {
            if (input.source.kind == TextureSource::Kind::Current) {
                EXPECT_TRUE(passedOn) << row.name;
            }
        }
        if (row.passesImageOn) {
            EXPECT_LT(row.target, FrameTarget::Count) << row.name;
        }
        passedOn = passedOn || (row.passesImageOn && row.when == nullptr);
    }
}

// The texture on unit 1 when a row's draw function runs.
GLuint boundOnUnit1 = 0;
void NoteUnit1(const PassContext&) {
    glActiveTexture(GL_TEXTURE1);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    boundOnUnit1 = static_cast<GLuint>(texture);
}
bool switchedOn = false;
bool SwitchedOn() { return switchedOn; }

// A row switched off leaves the chain's current image as it was: the row after it reads the image of
// the last row that ran and passes its image on, whether or not the switched row runs.
TEST_F(RenderFrameTest, ARowSwitchedOffLeavesTheRowsAfterItReadingTheImageBeforeIt) {
    const std::vector<FramePass> rows{
        FramePass("First", FrameTarget::Composite, DrawScreenQuad).PassesImageOn(),
        FramePass("Switched", FrameTarget::Post, DrawScreenQuad).RunsWhen(SwitchedOn).PassesImageOn(),
        FramePass("Reader", FrameTarget::UIBlur, NoteUnit1)
            .DrawsWith(EngineShader::framebuffers_finalpass)
            .Reads({{"screenTexture", 1, CurrentImage()}}),
    };
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        switchedOn = on;
        boundOnUnit1 = 0;
        std::vector<PassLocations> caches(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (PassRuns(rows[i])) RunPass(rows[i], caches[i], CurrentFrameFacts());
        EXPECT_EQ(boundOnUnit1, FrameTargets.Texture(on ? FrameTarget::Post : FrameTarget::Composite));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In a frame, each row that reads the chain's current image binds the output 0 of the last row run
// before it that passes its image on, with the UI layers drawn and without them.
TEST_F(RenderFrameTest, TheChainsRowsReadTheImageOfTheRowBeforeThem) {
    std::vector<std::pair<std::string, GLuint>> read;
    PassObserver = [&read](const PassRecordEntry& entry) {
        GLint texture = 0;
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        read.emplace_back(entry.pass, static_cast<GLuint>(texture));
    };
    for (const bool uiOff : {false, true}) {
        SCOPED_TRACE(uiOff ? "UI off" : "UI on");
        Cameras.game->uiOff = uiOff;
        Frame();
        read.clear();
        Frame();
        std::vector<std::pair<std::string, GLuint>> expected;
        FrameTarget current = FrameTarget::Count;
        for (const FramePass& row : FramePassTable()) {
            if (!PassRuns(row)) continue;
            for (const PassInput& input : row.inputs)
                if (input.unit == 1 && input.source.kind == TextureSource::Kind::Current)
                    expected.emplace_back(row.name, FrameTargets.Texture(current));
            if (row.passesImageOn) current = row.target;
        }
        ASSERT_FALSE(expected.empty());
        for (const auto& [pass, texture] : expected) {
            const auto it = std::find_if(read.begin(), read.end(), [&](const auto& r) { return r.first == pass; });
            ASSERT_NE(it, read.end()) << pass;
            EXPECT_EQ(it->second, texture) << pass;
        }
    }
    Cameras.game->uiOff = false;
}

// Every target the frame makes is drawn into by a row of the table (the current panel stands for
// the three panel targets): no memory goes to an image that no pass draws.
TEST(FramePassTable, EveryTargetIsDrawnByARow) {
    for (const TargetDesc& desc : FrameTargetList) {
        const bool panel = desc.id >= FrameTarget::Panel0 && desc.id <= FrameTarget::Panel2;
        bool drawn = false;
        for (const FramePass& row : FramePassTable())
            drawn = drawn || row.target == desc.id || (panel && row.target == FrameTarget::CurrentPanel);
        EXPECT_TRUE(drawn) << desc.name;
    }
}

// The post pass's "theTexture" names an image no pass draws: it reads the value a cleared target
// holds, (0, 0, 0, 0), in every pixel. A post shader that shows it, offset by a quarter, writes a
// quarter everywhere, with the UI layers drawn (with the UI off the row binds nothing on its unit).
TEST_F(RenderFrameTest, ThePostPassReadsTheClearedValueForTheImageNoPassDraws) {
    const auto shows = MakeShader(0xF0F3,
                                  Shader(std::string("#version 330 core\n"
                                                     "layout(location = 0) in vec2 position;\n"
                                                     "layout(location = 1) in vec2 uv;\n"
                                                     "out vec2 vUV;\n"
                                                     "void main() { vUV = uv; gl_Position = vec4(position, 0.0, 1.0); }\n"),
                                         std::string("#version 330 core\nin vec2 vUV;\nuniform sampler2D theTexture;\n"
                                                     "out vec4 c;\n"
                                                     "void main() { c = texture(theTexture, vUV) + vec4(0.25); }\n")),
                                  "Shaders/shows_theTexture.vert");
    const std::string post = EngineShaderAssetName(EngineShader::framebuffers_postEffects);
    BindEngineShaders(RendererShaders, [&](const std::string& name) {
        return name == post ? shows->GetUUID() : Corvath::FindAssetUUIDByName<AssetTypes::Shader>(name);
    });
    AddSquare({0.0f, 0.0f, 0.0f}, 1.0f, {MakeMaterial({2.0f, 1.0f, 0.5f})});
    Frame();
    ASSERT_EQ(PassesNamed("PostEffectsPass").size(), 1u);
    const Image image = ReadTexture(FrameTargets.Texture(FrameTarget::Post));
    for (int y = 0; y < H; y += 9)
        for (int x = 0; x < W; x += 8) {
            const Rgba p = image.At(x, y);
            ASSERT_NEAR(p.r, 0.25f, 1e-3) << x << ", " << y;
            ASSERT_NEAR(p.g, 0.25f, 1e-3) << x << ", " << y;
            ASSERT_NEAR(p.b, 0.25f, 1e-3) << x << ", " << y;
            ASSERT_NEAR(p.a, 0.25f, 1e-3) << x << ", " << y;
        }
    LoadRendererShaders();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every engine shader swapped for one that draws nothing (the UI has none here): each target the
// frame opens then holds the colour it was cleared with, so every pass's clear colour in steady play
// shows, with the UI layers drawn and with the UI switched off.
TEST_F(RenderFrameTest, EveryTargetIsClearedWithTheColourInEffectForItsPass) {
    const auto nothing = MakeShader(0xF0F2,
                                    Shader(std::string("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n"),
                                           std::string("#version 330 core\nout vec4 c;\nvoid main() { discard; }\n")),
                                    "Shaders/nothing.vert");
    const auto toNothing = [&](const std::string&) { return nothing->GetUUID(); };
    BindEngineShaders(RendererShaders, toNothing);

    const Rgba black{0, 0, 0, 1}, clear{0, 0, 0, 0}, blue{0.5f, 0.5f, 1, 1};
    struct Case {
        std::string target;
        GLuint texture;
        Rgba withUI, withoutUI;
    };
    std::vector<Case> cases{
        {"HighlightTarget", FrameTargets.Texture(FrameTarget::Highlight), black, black},
        {"PlanarReflectionTarget", FrameTargets.Texture(FrameTarget::PlanarReflection), clear, clear},
        {"VolumetricTarget", FrameTargets.Texture(FrameTarget::Volumetric), black, black},
        {"BloomTargets[0]", FrameTargets.Texture(FrameTarget::Bloom0), black, black},
        {"BloomTargets[1]", FrameTargets.Texture(FrameTarget::Bloom1), black, black},
        {"CompositeTarget", FrameTargets.Texture(FrameTarget::Composite), black, black},
        {"UILayerTargets[0]", FrameTargets.Texture(FrameTarget::UINormalLayer), black, black},
        {"UILayerTargets[1]", FrameTargets.Texture(FrameTarget::UIBlurMaskLayer), blue, blue},
        {"PostTarget", FrameTargets.Texture(FrameTarget::Post), clear, black},
        {"UIBlurTarget", FrameTargets.Texture(FrameTarget::UIBlur), black, black},
        {"PanelTargets[0]", FrameTargets.Texture(FrameTarget::Panel0), black, black},
        {"PanelsTarget", FrameTargets.Texture(FrameTarget::Panels), black, black},
    };
    for (int i = 0; i < 4; ++i) {
        const std::string slot = " slot " + std::to_string(i);
        cases.push_back({"GBuffer" + slot, FrameTargets.Texture(FrameTarget::GBuffer, i), black, black});
        cases.push_back({"LightingTarget" + slot, FrameTargets.Texture(FrameTarget::Lighting, i), black, black});
        for (int t = 0; t < 2; ++t) {
            const std::string which = t == 0 ? " A" : " B";
            cases.push_back(
                {"HeavyBlurTargets" + which + slot, FrameTargets.At(FrameTarget::HeavyBlurA, t).textures[ColourArraySlots[i]], black, black});
            cases.push_back(
                {"LightBlurTargets" + which + slot, FrameTargets.At(FrameTarget::LightBlurA, t).textures[LightingSlots[i]], black, black});
        }
    }

    for (const bool uiOff : {false, true}) {
        SCOPED_TRACE(uiOff ? "UI off" : "UI on");
        Cameras.game->uiOff = uiOff;
        Frame();
        Frame();  // steady play: the previous frame ended with (0, 0, 0, 1) in effect
        for (const Case& c : cases) {
            const Rgba want = uiOff ? c.withoutUI : c.withUI;
            // The UI layers keep the last frame's content while the UI is off.
            if (uiOff && c.target.rfind("UILayerTargets", 0) == 0) continue;
            const Rgba p = ReadTexture(c.texture).Mean(0, 0, W, H);
            EXPECT_NEAR(p.r, want.r, 1e-3) << c.target;
            EXPECT_NEAR(p.g, want.g, 1e-3) << c.target;
            EXPECT_NEAR(p.b, want.b, 1e-3) << c.target;
            EXPECT_NEAR(p.a, want.a, 1e-3) << c.target;
        }
        const Rgba screen = ReadScreen().Mean(0, 0, W, H);
        EXPECT_NEAR(screen.r + screen.g + screen.b, 0.0f, 1e-3);
    }
    Cameras.game->uiOff = false;
    LoadRendererShaders();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderFrameTest, WithoutRenderersNothingIsDrawnButTheChainRuns) {
    Frame();
    EXPECT_TRUE(PassesNamed("GeometryPass").empty());
    EXPECT_TRUE(PassesNamed("DebugLines").empty());
    EXPECT_TRUE(PassesNamed("HighlightPass").empty());
    EXPECT_EQ(PassesNamed("ScreenPass").size(), 1u);
    EXPECT_EQ(PassesNamed("HeavyBlurPass").size(), 3u);
}

TEST_F(RenderFrameTest, TheMaterialColourReachesTheGBufferAndTheScreen) {
    AddSquare({0.0f, 0.0f, 0.0f}, 1.0f, {MakeMaterial({0.8f, 0.1f, 0.1f})});
    Frame();
    const Image material = ReadTexture(FrameTargets.Texture(FrameTarget::GBuffer, 3));
    const Rgba inside = material.At(PixelX(0.0f), PixelY(0.0f));
    EXPECT_NEAR(inside.r, 0.8f, 0.01f);
    EXPECT_NEAR(inside.g, 0.1f, 0.01f);
    const Rgba outside = material.At(PixelX(3.0f), PixelY(0.0f));
    EXPECT_NEAR(outside.r, 0.0f, 0.01f);
    const Image screen = ReadScreen();
    const Rgba lit = screen.At(PixelX(0.0f), PixelY(0.0f));
    const Rgba dark = screen.At(PixelX(3.0f), PixelY(0.0f));
    EXPECT_GT(lit.r, 0.5f);
    EXPECT_GT(lit.r, lit.b + 0.3f);
    EXPECT_LT(dark.r, 0.1f);
}

TEST_F(RenderFrameTest, AMissingEngineShaderOrTextureIsNamed) {
    EXPECT_EQ(FirstMissingEngineAsset(), "");
    const Corvath::AssetUUID droplet = PostEffectTextures.droplet.GetUUID();
    PostEffectTextures.droplet = 0;
    EXPECT_EQ(FirstMissingEngineAsset(), "Textures/droplet.png");
    PostEffectTextures.droplet = droplet;
    EngineShaders[EngineShader::shader_line] = 0;
    EXPECT_EQ(FirstMissingEngineAsset(), "Shaders/shader_line.vert");
    EXPECT_THROW(RequireEngineAssets(), AssertionFailure);
    LoadRendererShaders();
    EXPECT_NO_THROW(RequireEngineAssets());
}

} // namespace
