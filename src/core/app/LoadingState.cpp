#include "core/app/LoadingState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>

#include "core/Clock.h"
#include "core/EngineSettings.h"
#include "core/Input.h"
#include "core/Json.h"
#include "core/LoadingFile.h"
#include "core/app/PlayState.h"
#include "core/QuitRequest.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "gameplay/AudioManager.h"
#include "gameplay/PhysicsManager.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineAssetCheck.h"
#include "render/EngineShaders.h"
#include "render/FrameTargets.h"
#include "render/LightManager.h"
#include "render/RendererStartup.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"
#include "assets/AssetLoadPool.h"
#include "engine/AssetRoots.h"
#include "engine/MapFramePreparation.h"
#include "scene/Dialogues.h"
#include "scene/Maps.h"
#include "scripting/MonoSystem.h"
#include "scripting/api/ScriptReload.h"
#include "scripting/mono/ScriptRuntime.h"

LoadingSequence Loading;

namespace {

AssetLoadPool* Pool() { return GameAssetManager.loadPool.get(); }

class EngineLoadingServices final : public ILoadingServices {
public:
    void SetCameraScreenSizes() override {
        for (Camera* camera : {Cameras.game.get(), Cameras.sceneView.get()})
            SetCameraViewportSize(camera, FramebufferSize.width, FramebufferSize.height);
    }
    void StartGameAssetLoad() override { ::StartGameAssetLoad(); }
    std::size_t RemainingJobs() override { return Pool() ? Pool()->remaining : 0; }
    std::size_t TotalJobs() override { return Pool() ? Pool()->total : 0; }
    void FinishBatch() override {
        if (Pool()) Pool()->FinishBatch();
    }
    void EndOfLoading() override {
        FinishLoading();
        LoadMapSettings();
        MapsPrepared.Begin();
    }
    float PrepareFrames() override { return MapsPrepared.Step(PreparationStepSeconds); }
    // The map settings were read at the end of loading.
    void RequestMenuMap() override { ::RequestMenuMap(); }

    // The maps' frames, prepared after the end of loading while the loading screen shows.
    static MapFramePreparation MapsPrepared;
    // About the work of a loading frame while the shader builds are made (a frame of the map and
    // the builds made in it): the bar moves a few times a second.
    static constexpr double PreparationStepSeconds = 0.4;
};

MapFramePreparation EngineLoadingServices::MapsPrepared;

// One untransformed screen quad without material: the whole texture of the kind, or the colour.
void DrawLoadingQuad(float x, float y, float depth, float offsetX, float width, float height, const Vector4& colour,
                    bool colourOnly, UITextureKind textureKind) {
    UIQuadDesc quad;
    quad.anchorX = x;
    quad.anchorY = y;
    quad.z = depth;
    quad.offsetX = offsetX;
    quad.width = width;
    quad.height = height;
    quad.colour = colour;
    quad.colourOnly = colourOnly;
    quad.textureKind = textureKind;
    DrawUIQuad(quad);
}

// The splash logos' full sizes in pixels (width by height): each is drawn at t times its size at
// brightness t.
constexpr float SchoolLogoWidth = 1140.1381f, SchoolLogoHeight = 275.0f;
constexpr float FmodLogoWidth = 760.4563f, FmodLogoHeight = 200.0f;
constexpr float TitleCardWidth = 275.0f, TitleCardHeight = 275.0f;

// Centred on the screen at brightness t and t times its full size.
void DrawSplashLogo(SplashLogo logo, float t) {
    const SplashLogoLook look = LookOf(logo);
    DrawLoadingQuad(0.5f, 0.5f, 0.5f, 0.0f, look.width * t, look.height * t, {t, t, t, 1.0f}, false, look.texture);
}

// The progress bar, centred a quarter of the way up the screen: a pale frame, and in front of it a
// black cover over the part of the track not yet loaded, so the bar grows from the left.
constexpr float BarAnchorY = 0.25f;
constexpr float BarFrameWidth = 306.0f, BarFrameHeight = 16.0f;
constexpr float BarTrackWidth = 300.0f, BarTrackHeight = 10.0f;

void DrawProgressBar(float progress) {
    DrawLoadingQuad(0.5f, BarAnchorY, 0.5f, 0.0f, BarFrameWidth, BarFrameHeight, {1.0f, 1.0f, 1.0f, 0.4f}, true,
                   UITextureGame);
    DrawLoadingQuad(0.5f, BarAnchorY, 0.6f, progress * (BarTrackWidth / 2.0f), (1.0f - progress) * BarTrackWidth,
                   BarTrackHeight, {0.0f, 0.0f, 0.0f, 1.0f}, true, UITextureGame);
}

} // namespace

SplashLogoLook LookOf(SplashLogo logo) {
    switch (logo) {
    case SplashLogo::School: return {UITextureSchoolLogo, SchoolLogoWidth, SchoolLogoHeight};
    case SplashLogo::Fmod: return {UITextureFmod, FmodLogoWidth, FmodLogoHeight};
    case SplashLogo::TitleCard: return {UITextureTitleCard, TitleCardWidth, TitleCardHeight};
    case SplashLogo::None: break;
    }
    return {UITextureGame, 0.0f, 0.0f};
}

void InitEngine() {
    const EngineSettings settings = ReadEngineSettings();
    LoadDialogues();
    InitWindow(settings.width, settings.height);
    glfwSetKeyCallback(MainWindow, KeyCallback);
    glfwSetMouseButtonCallback(MainWindow, MouseButtonCallback);
    glfwSetCursorPosCallback(MainWindow, CursorPosCallback);
    ScriptRuntime::Instance().StartRoot();
    InstallQuitSignalHandlers();  // again: the script runtime may have taken the signals
    CreateVolumetricTarget(FramebufferSize.width, FramebufferSize.height);
    InitAssetSystem();
    LoadEngineAssets();
    InitRenderer(FramebufferSize.width, FramebufferSize.height);
    LoadRendererShaders();
    std::srand(static_cast<unsigned>(std::clock()));
    InitUIResources();
    LastFrameTime = 0.0f;
    glfwSetWindowFocusCallback(MainWindow, WindowFocusCallback);
}

void JoinGameAssetLoad() {
    if (!GameAssetManager.loadPool) return;
    GameAssetManager.loadPool->Join();
    GameAssetManager.loadPool.reset();
}

void FinishLoading() {
    ReloadScripts();
    JoinGameAssetLoad();
    LoadEditorSettings();
    LoadRendererShaders();
    if (LightManager* lights = GetSystem<LightManager>()) lights->mainLight = MakeMainDirectionalLight();
    // Every target at the window's size, the size noted: play's first frame finds them current
    // instead of building them all again on screen.
    ResizeRenderTargets(FramebufferSize.width, FramebufferSize.height);
    RequireEngineAssets();
    LoadUIAssets();
}

void LoadEditorSettings() {
    const Json::Value root = ParseJsonObjectFile(EditorSettingsPath);
    const LoadingFile reading(EditorSettingsPath);
    if (PhysicsManager* physics = GetSystem<PhysicsManager>()) physics->LoadCollisionRules(root);
    AudioManager::GetInstance()->LoadSettings(root);
}

void RenderLoadingScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, FramebufferSize.width, FramebufferSize.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const SplashFrame frame = Loading.Frame();
    if (frame.logo != SplashLogo::None) DrawSplashLogo(frame.logo, frame.brightness);
    if (frame.progressBar) DrawProgressBar(frame.progress);
}

void DrawLoadingScreen() {
    RenderLoadingScreen();
    glfwSwapBuffers(MainWindow);
}

void LoadingLoad() { InitEngine(); }

void LoadingInit() { Loading.Begin(); }

void LoadingUpdate() {
    UpdateTime();
    if (CheckQuitRequests()) return;
    EngineLoadingServices services;
    Loading.Update(UnscaledDeltaTime, services);
}

void LoadingDraw() { DrawLoadingScreen(); }
