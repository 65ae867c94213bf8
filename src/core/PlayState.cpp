/*
 * Supplies the steps of the play state, which mostly hand over to Services and the GLFW window. An
 * update takes in events, window size and time before the systems and cameras run; a draw renders
 * and then swaps. FixedStepAccumulator carries over between fixed updates and restarts at zero in
 * PlayInit.
 */
#include "core/PlayState.h"

#include <GLFW/glfw3.h>

#include "core/Clock.h"
#include "core/EngineServices.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/QuitRequest.h"
#include "core/Window.h"

float FixedStepAccumulator = 0.0f;

void PlayInit() {
    Services::SetSceneColours();
    Services::InvokeScriptsStart();
    Services::ActivateGameCamera(FramebufferSize);
    FixedStepAccumulator = 0.0f;
    Services::StartSystems();
    Services::LoadMenuMap();
}

void PlayUpdate() {
    // Polled first, so the close check below sees this frame's events.
    glfwPollEvents();
    CheckQuitRequests();
    UpdateCursorMode();
    Services::ResizeRenderTargets();
    UpdateTime();
    Services::UpdateSystems();
    Services::FlushEntitiesToDestroy();
    Services::UpdateCameras();
    EndInputFrame();
    Services::UpdateAudio();
}

void PlayFixedUpdate() { RunFixedSteps(FixedStepAccumulator, DeltaTime, TimeScale, Services::FixedUpdateSystems); }

void PlayDraw() {
    Services::RenderFrame();
    // Applied after rendering, so a map change cannot fall between this frame's update and its
    // drawing.
    Services::ApplyMapChangeRequest();
    glfwSwapBuffers(MainWindow);
}

void PlayFree() { Services::DestroyAllEntities(); }

void PlayUnload() { NextGameState = GameStates::Quit; }

void WindowFocusCallback(GLFWwindow*, int focused) {
    if (EngineMode != EngineModes::Running) return;
    if (focused)
        Services::ResumeScripts();
    else
        Services::PauseScripts();
}
