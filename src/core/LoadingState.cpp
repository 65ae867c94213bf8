/*
 * Connects the start-up sequence to the window, the asset pool and the engine services.
 * LoadingLoad brings the engine up, LoadingInit rewinds the sequence, and then each frame
 * LoadingUpdate advances it and LoadingDraw shows the step it has reached. The sequence reaches
 * the engine through EngineLoadingServices, which holds no state of its own and reads job counts
 * from the pool in GameAssetManager.
 */
#include "core/LoadingState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>

#include "core/Clock.h"
#include "core/EngineServices.h"
#include "core/EngineSettings.h"
#include "core/Input.h"
#include "core/Json.h"
#include "core/PlayState.h"
#include "core/QuitRequest.h"
#include "core/Window.h"
#include "gameplay/AudioManager.h"
#include "assets/AssetLoadPool.h"
#include "assets/AssetRoots.h"
#include "scripting/ScriptRuntime.h"

LoadingSequence Loading;

namespace {

// Null once JoinGameAssetLoad has destroyed the pool; the job counts below then read as 0.
AssetLoadPool* Pool() { return GameAssetManager.loadPool.get(); }

class EngineLoadingServices final : public ILoadingServices {
public:
    void SetCameraScreenSizes() override { Services::SetCameraScreenSizes(FramebufferSize); }
    // The leading :: picks the free function; without it the method would call itself without end.
    void StartGameAssetLoad() override { ::StartGameAssetLoad(); }
    std::size_t RemainingJobs() override { return Pool() ? Pool()->remaining : 0; }
    std::size_t TotalJobs() override { return Pool() ? Pool()->total : 0; }
    void FinishBatch() override {
        if (Pool()) Pool()->FinishBatch();
    }
    void EndOfLoading() override {
        ScriptRuntime::Instance().ReloadScripts();
        // Destroys the pool, so this must not run while LoadBatch still needs its counts.
        JoinGameAssetLoad();
        LoadEditorSettings();
        Services::LoadRendererShaders();
        Services::CreateMainDirectionalLight();
        Services::CreateRenderTargets();
        Services::LoadUIAssets();
    }
    void RequestMenuMap() override {
        Services::LoadMapSettings();
        Services::RequestMenuMap();
    }
};

void DrawSplashLogo(SplashLogo logo, float t) {
    const SplashLogoLook look = LookOf(logo);
    Services::UIQuad quad;
    quad.relativePosition = {0.5f, 0.5f};
    quad.depth = 0.5f;
    // Size and colour share the factor: at t = 0.5 the logo has half its width and height and half
    // its brightness.
    quad.width = look.width * t;
    quad.height = look.height * t;
    quad.colour = {t, t, t, 1.0f};
    quad.textureSelector = look.textureSelector;
    Services::DrawUIQuad(quad);
}

// A pale 306 x 16 frame, and in front of it a black cover over the part of the 300-pixel track
// not yet loaded, so the bar grows from the left.
void DrawProgressBar(float progress) {
    Services::UIQuad frame;
    frame.relativePosition = {0.5f, 0.25f};
    frame.depth = 0.5f;
    frame.width = 306.0f;
    frame.height = 16.0f;
    frame.colour = {1.0f, 1.0f, 1.0f, 0.4f};
    frame.solidColour = true;
    Services::DrawUIQuad(frame);

    Services::UIQuad cover = frame;
    cover.depth = 0.6f;
    // The cover keeps its right edge at +150 from the centre while its left edge moves. At
    // progress 0.25 it is 225 wide and shifted by 37.5, so it spans -75 to 150 and leaves the
    // first 75 of 300 pixels open.
    cover.offset = {progress * 150.0f, 0.0f};
    cover.width = (1.0f - progress) * 300.0f;
    cover.height = 10.0f;
    cover.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    Services::DrawUIQuad(cover);
}

} // namespace

void InitEngine() {
    const EngineSettings settings = ReadEngineSettings();
    Services::LoadDialogues();
    // The window must exist before the callbacks below can be attached to it.
    InitWindow(settings.width, settings.height);
    glfwSetKeyCallback(MainWindow, KeyCallback);
    glfwSetMouseButtonCallback(MainWindow, MouseButtonCallback);
    glfwSetCursorPosCallback(MainWindow, CursorPosCallback);
    ScriptRuntime::Instance().StartRoot();
    InstallQuitSignalHandlers();  // again: the script runtime may have taken the signals
    Services::CreateVolumetricTarget();
    InitAssetSystem();
    LoadEngineAssets();
    Services::InitRenderer();
    Services::LoadRendererShaders();
    std::srand(static_cast<unsigned>(std::clock()));
    Services::InitUIResources();
    LastFrameTime = 0.0f;
    glfwSetWindowFocusCallback(MainWindow, WindowFocusCallback);
}

void JoinGameAssetLoad() {
    // Without a pool there is nothing to wait for, so a repeated call does nothing.
    if (!GameAssetManager.loadPool) return;
    GameAssetManager.loadPool->Join();
    GameAssetManager.loadPool.reset();
}

void LoadEditorSettings() {
    const Json::Value root = ParseJsonFile(EditorSettingsPath);
    Services::LoadCollisionRules(root);
    AudioManager::GetInstance()->LoadSettings(root);
}

void DrawLoadingScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, FramebufferSize.width, FramebufferSize.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Depth is cleared as well, or depths left from the last frame could hide the new quads.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const SplashFrame frame = Loading.Frame();
    if (frame.logo != SplashLogo::None) DrawSplashLogo(frame.logo, frame.brightness);
    if (frame.progressBar) DrawProgressBar(frame.progress);
    glfwSwapBuffers(MainWindow);
}

void LoadingLoad() { InitEngine(); }

void LoadingInit() { Loading.Begin(); }

void LoadingUpdate() {
    UpdateTime();
    // A quit request ends the update here, so the sequence does not move on in that frame.
    if (CheckQuitRequests()) return;
    EngineLoadingServices services;
    Loading.Update(UnscaledDeltaTime, services);
}

void LoadingDraw() { DrawLoadingScreen(); }
