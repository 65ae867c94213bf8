// Whole frames: the order of the passes with their targets and viewports, and the colours the
// targets are cleared to.
#include "RenderFrameFixture.h"

#include <tuple>

#include "render/EngineAssetCheck.h"
#include "render/PostChain.h"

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
    const GLuint shadow = MainDirectionalLight->GetShadowMap()->framebuffer;
    const int map = MainDirectionalLight->GetShadowMap()->width;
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
        {"UILayer1", FrameTargets[FrameTarget::UILayer0].framebuffer, W, H},
        {"UILayer2", FrameTargets[FrameTarget::UILayer1].framebuffer, W, H},
        {"PostEffectsPass", FrameTargets[FrameTarget::Post].framebuffer, W, H},
        {"UIBlur", FrameTargets[FrameTarget::UIBlur].framebuffer, W, H},
        {"PanelFinalPass", FrameTargets[FrameTarget::Panel0].framebuffer, W, H},
        {"PanelsPass", FrameTargets[FrameTarget::Panels].framebuffer, W, H},
        {"ScreenPass", 0u, W, H},
    };
    EXPECT_EQ(Summary(passes_), expected);
    // Each pass draws with its own engine shader.
    const std::pair<const char*, EngineShader> programs[] = {
        {"HighlightPass", EngineShader::shader_highlight},          {"PlanarReflectionPass", EngineShader::shader_planarReflection},
        {"GeometryPass", EngineShader::framebuffers_gbuffer},       {"DebugLines", EngineShader::shader_line},
        {"LightingPass", EngineShader::framebuffers_gbuffer_lighting}, {"VolumetricPass", EngineShader::framebuffers_volumetric},
        {"Downsample", EngineShader::framebuffers_downsample},      {"HeavyBlurPass", EngineShader::framebuffers_blur_heavy},
        {"LightBlurPass", EngineShader::framebuffers_blur_light},   {"CompositePass", EngineShader::framebuffers_compositepass},
        {"PostEffectsPass", EngineShader::framebuffers_postEffects}, {"UIBlur", EngineShader::framebuffers_UIBlur},
        {"PanelFinalPass", EngineShader::framebuffers_finalpass},   {"PanelsPass", EngineShader::framebuffers_panels},
        {"ScreenPass", EngineShader::framebuffers_finalpass},
    };
    for (const auto& [name, id] : programs)
        for (const PassRecordEntry& entry : PassesNamed(name))
            EXPECT_EQ(entry.program, EngineShaders.Usable(id)->Program()) << name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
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
        {"UILayerTargets[1]", FrameTargets.Texture(FrameTarget::UILayer1), {0.5f, 0.5f, 1, 1}},
        {"GBuffer albedo", FrameTargets.Texture(FrameTarget::GBuffer, 2), {0, 0, 0, 1}},
        {"SecondGBuffer", FrameTargets.Texture(FrameTarget::SecondGBuffer, 2), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rgba p = ReadTexture(c.texture).Mean(0, 0, W, H);
        EXPECT_NEAR(p.r, c.colour.r, 1e-3) << c.target;
        EXPECT_NEAR(p.g, c.colour.g, 1e-3) << c.target;
        EXPECT_NEAR(p.b, c.colour.b, 1e-3) << c.target;
        EXPECT_NEAR(p.a, c.colour.a, 1e-3) << c.target;
    }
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
