/*
 * Starts the renderer twice in one GL context, first with a name lookup that finds the brdf
 * texture and then with one that finds nothing, and checks the cameras, frame targets and brdf
 * handle after it. These are globals that outlive the test, so it ends by deleting target textures
 * and resetting both cameras.
 */
#include <gtest/gtest.h>

#include "RenderAssets.h"
#include "render/Camera.h"
#include "render/FrameTargets.h"
#include "render/RendererStartup.h"
#include "support/GlContext.h"

namespace {

TEST(InitRenderer, CamerasSceneTargetsAndTheBrdfTexture) {
    REQUIRE_GL();
    auto brdf = MakeTexture(0xD001, "Textures/brdf.png", 0xffffffffu, 0xffffffffu);
    // An id of 0 means that no asset has the name.
    InitRenderer(64, 32, [](const std::string& name) -> Corvath::AssetUUID {
        return name == "Textures/brdf.png" ? 0xD001 : 0;
    });
    EXPECT_TRUE(BrdfLut.IsBound());
    ASSERT_TRUE(Cameras.game && Cameras.sceneView);
    EXPECT_EQ(Cameras.game->viewportWidth, 64.0f);
    EXPECT_EQ(Cameras.sceneView->viewportHeight, 32.0f);
    EXPECT_EQ(FrameTargets[FrameTarget::GBuffer].width, 64);
    EXPECT_NE(FrameTargets[FrameTarget::GBuffer].textures[3], 0u);
    EXPECT_NE(FrameTargets[FrameTarget::Lighting].textures[9], 0u);

    // Again, with no brdf texture in the store: the handle empties.
    InitRenderer(64, 32, [](const std::string&) -> Corvath::AssetUUID { return 0; });
    EXPECT_EQ(BrdfLut.GetUUID(), 0u);
    EXPECT_NE(FrameTargets[FrameTarget::GBuffer].framebuffer, 0u);
    FrameTargets[FrameTarget::GBuffer].DeleteTextures();
    FrameTargets[FrameTarget::Lighting].DeleteTextures();
    Cameras.game.reset();
    Cameras.sceneView.reset();
}

} // namespace
