#include "core/app/PlayState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/QuitRequest.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "engine/FrameStart.h"
#include "gameplay/AudioManager.h"
#include "render/Camera.h"
#include "render/RenderFrame.h"
#include "render/FrameTargets.h"
#include "render/LightManager.h"
#include "scene/Maps.h"
#include "scripting/MonoSystem.h"
#include "scripting/mono/ScriptRuntime.h"

float FixedStepAccumulator = 0.0f;

void UpdateSystems() {
    for (System_Base* system : PlayOrder()) system->Update();
}

void FixedUpdateSystems() {
    for (System_Base* system : PlayOrder()) system->FixedUpdate();
}

namespace {
// Set by PlayInit, cleared once play's first frame is on screen.
bool FirstPlayFrame = false;

void UpdateCamera(Camera* camera) {
    if (camera) camera->UpdateForFrame();
}
} // namespace

void PlayInit() {
    if (LightManager* lights = GetSystem<LightManager>()) lights->SetPlayColours();
    InvokeObjectList("Start");
    Cameras.active = Cameras.game;
    FixedStepAccumulator = 0.0f;
    SetCameraViewportSize(Cameras.game.get(), FramebufferSize.width, FramebufferSize.height);
    StartSystems();
    ApplyMapChangeRequest();  // the menu map, requested by the end of loading
    FirstPlayFrame = true;
}

void PlayUpdate() {
    StartFrame();
    glfwPollEvents();
    // The first poll brings in every event since start-up, made before anything of play was on
    // screen: keys and buttons count as held or not, none as pressed or released.
    if (FirstPlayFrame) SettleInput();
    CheckQuitRequests();
    UpdateCursorMode();
    ResizeRenderTargets(FramebufferSize.width, FramebufferSize.height);
    UpdateTime();
    UpdateSystems();
    DestroyQueuedEntities();
    UpdateCamera(Cameras.sceneView.get());
    UpdateCamera(Cameras.game.get());
    EndInputFrame();
    AudioManager::GetInstance()->Update();
}

void PlayFixedUpdate() { RunFixedSteps(FixedStepAccumulator, DeltaTime, TimeScale, FixedUpdateSystems); }

void PlayDraw() {
    RenderFrame();
    ApplyMapChangeRequest();
    glfwSwapBuffers(MainWindow);
    // Until now the loading screen showed: what came in while the first frame was made is taken
    // the same way, so only input made with play on screen acts on it.
    if (FirstPlayFrame) {
        glfwPollEvents();
        SettleInput();
        FirstPlayFrame = false;
    }
}

void PlayFree() { DestroyAllEntities(); }

void PlayUnload() { NextGameState = GameStates::Quit; }

void WindowFocusCallback(GLFWwindow*, int focused) {
    if (EngineMode != EngineModes::Running) return;
    if (const auto mapComponent = ScriptRuntime::Instance().FindScriptClass("MapComponent"))
        mapComponent->InvokeStatic(focused ? "StaticResumeGame" : "StaticPauseGame");
}
