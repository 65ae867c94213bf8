#pragma once
// Game state 2, start-up and loading: InitEngine brings everything up, then the timed splash
// sequence runs while the game's assets load on the worker pool, and hands over to play.
#include "core/EngineSettings.h"
#include "core/LoadingSequence.h"
#include "render/UIQuad.h"

extern LoadingSequence Loading;

// How a splash logo looks: the texture of the UI quad call and its full size in pixels.
struct SplashLogoLook {
    UITextureKind texture;
    float width;
    float height;
};

// The look of one of the three logos (not None).
SplashLogoLook LookOf(SplashLogo logo);

// The state's callbacks.
void LoadingLoad();  // InitEngine
void LoadingInit();
void LoadingUpdate();
void LoadingDraw();

// Settings, dialogues, window and input, the script runtime, the asset system with the engine's
// own assets, the renderer and the UI resources, in that order.
void InitEngine();

// Joins the game-asset workers and destroys their pool; nothing when there is none.
void JoinGameAssetLoad();

// The end of loading, the loading screen still shown: the scripts reloaded, the game assets
// joined, the editor settings, the shaders, the main light, every frame target built for the
// window's framebuffer size, the engine's and the UI's assets.
void FinishLoading();

// Hands "Settings/EditorSettings.json" (null when it cannot be opened) to physics and audio.
void LoadEditorSettings();

// Draws one loading frame into the back buffer: black, the step's logo, the progress bar.
void RenderLoadingScreen();

// RenderLoadingScreen, then the buffers are swapped.
void DrawLoadingScreen();
