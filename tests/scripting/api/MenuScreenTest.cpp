// End to end: the sample game's menu map, loaded from a copy of the game folder with its assets and
// C# scripts, drawn by the renderer: the greeting its script puts into its line shows on screen.
#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "scripting/ScriptTestSupport.h"
#include "core/GameState.h"
#include "core/app/PlayState.h"
#include "core/Window.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/EngineShaders.h"
#include "render/RenderFrame.h"
#include "render/FrameTargets.h"
#include "render/RendererStartup.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"
#include "scene/Component_UI.h"
#include "scene/Dialogues.h"
#include "scene/Maps.h"
#include "support/AssetRootsLoad.h"
#include "support/GameFolder.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

namespace {

constexpr int W = 320, H = 180;

class MenuScreenTest : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        CopyGameFolder(dir_.Path());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        LoadDialogues();
        InitECS();
        FramebufferSize = {W, H};
        EngineMode = EngineModes::Running;
        CreateVolumetricTarget(W, H);
        LoadAssetRootsNow();
        InitRenderer(W, H);
        LoadRendererShaders();
        InitUIResources();
        LoadTestScripts(dir_.Path().string());
        GetSystem<LightManager>()->mainLight = MakeMainDirectionalLight();
        CreateRenderTargets(W, H);
        LoadUIAssets();
        LoadMapSettings();
        RequestMenuMap();  // as the end of loading does
    }
    void TearDown() override {
        if (!GlContext::Available()) return;
        ShutdownECS();
        DestroyRenderTargets();
        DestroySceneTargets();
        FreeUIFonts();
        ReleaseUIQuadBuffer();
        Cameras.active.reset();
        Cameras.game.reset();
        Cameras.sceneView.reset();
        ReleaseAssetStores();
        Dialogues.clear();
        MapSettingsFromJson(Json::Value());
        CurrentMap = Corvath::AssetUUID{0};
        CurrentMapName.clear();
        CurrentMapIndex = -1;
        RequestMap("");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        std::filesystem::current_path(previous_);
    }

    // One play frame: the systems and scripts, the cameras, then the frame drawn; the screen read back.
    static std::vector<float> FrameOnScreen() {
        UpdateSystems();
        for (Camera* camera : {Cameras.sceneView.get(), Cameras.game.get()}) {
            camera->UpdateBasis();
            camera->UpdateViewMatrices();
            camera->UpdateProjection();
            camera->UpdateFrustumPlanes();
        }
        RenderFrame();
        std::vector<float> pixels(static_cast<std::size_t>(W) * H * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

    // The UI component of the greeting line.
    static Component_UI* Greeting() {
        for (const Entity e : LivingEntities)
            if (auto* t = TryGetComponent<Component_Transform>(e); t && t->name == "Greeting")
                return TryGetComponent<Component_UI>(e);
        return nullptr;
    }

    TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(MenuScreenTest, TheGreetingIsOnScreen) {
    PlayInit();
    Component_UI* greetingLine = Greeting();
    ASSERT_NE(greetingLine, nullptr);
    const Dialogue* greetings = FindDialogue("greeting");
    ASSERT_NE(greetings, nullptr);
    const std::string greeting = greetingLine->widgets.at(0).text;
    EXPECT_NE(std::find(greetings->names.begin(), greetings->names.end(), greeting), greetings->names.end()) << greeting;

    const std::vector<float> shown = FrameOnScreen();
    greetingLine->widgets[0].text.clear();
    const std::vector<float> blank = FrameOnScreen();

    // The text's band: centred at (0.5, 0.58) of the screen, from a quarter of the font size below
    // that point to the font size above it. White text lifts many pixels there (the line keeps its
    // share of the window: at 320 x 180 its letters are about 5 pixels high).
    int lifted = 0, liftedOutside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
            const float gain = (shown[i] + shown[i + 1] + shown[i + 2]) - (blank[i] + blank[i + 1] + blank[i + 2]);
            const bool band = y >= static_cast<int>(0.58f * H) - 20 && y <= static_cast<int>(0.58f * H) + 50;
            if (gain > 0.6f) ++(band ? lifted : liftedOutside);
        }
    EXPECT_GT(lifted, 40) << "text pixels at the greeting's place";
    EXPECT_EQ(liftedOutside, 0);
}

} // namespace
