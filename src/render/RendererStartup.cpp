/*
 * Sets up the renderer at start-up: binds the lookup texture by name, starts the cameras, then
 * releases the targets made with the scene before creating them at the given size.
 */
#include "render/RendererStartup.h"

#include "render/Camera.h"
#include "render/FrameTargets.h"
#include "render/RebindByName.h"
#include "render/UIResources.h"

Corvath::AssetPointer<Texture> BrdfLut;

void InitRenderer(int framebufferWidth, int framebufferHeight,
                  const std::function<Corvath::AssetUUID(const std::string&)>& findEngineTexture) {
    RebindByName(BrdfLut, findEngineTexture, "Textures/brdf.png");
    InitCameras(framebufferWidth, framebufferHeight);
    ReleaseTargets(TargetMade::WithScene);
    CreateSceneTargets(framebufferWidth, framebufferHeight);
}
