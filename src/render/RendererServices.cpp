// The renderer's part of the calls the game executable makes into the subsystems.
#include "core/EngineServices.h"
#include "render/Camera.h"
#include "render/EngineShaders.h"
#include "render/RenderTarget.h"
#include "render/RendererStartup.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"

namespace Services {

// These wrappers fill in the current FramebufferSize where a size is needed. The leading :: is
// required: without it the name would find the wrapper in Services itself.
void CreateVolumetricTarget() { ::CreateVolumetricTarget(FramebufferSize.width, FramebufferSize.height); }
void InitRenderer() { ::InitRenderer(FramebufferSize.width, FramebufferSize.height); }
void LoadRendererShaders() { ::LoadRendererShaders(); }
void InitUIResources() { ::InitUIResources(); }
void LoadUIAssets() { ::LoadUIAssets(); }
void CreateRenderTargets() { ::CreateRenderTargets(FramebufferSize.width, FramebufferSize.height); }
void ResizeRenderTargets() { ::ResizeRenderTargets(FramebufferSize.width, FramebufferSize.height); }
void DestroyRenderTargets() { ::DestroyRenderTargets(); }

// Frees the GL objects of these three targets only. Their stored sizes remain, but they must be
// created again before anything draws into them.
void DeleteRendererTargetTextures() {
    VolumetricTarget.DeleteTextures();
    GBuffer.DeleteTextures();
    LightingTarget.DeleteTextures();
}

void FreeUIFonts() { ::FreeUIFonts(); }

void SetCameraScreenSizes(FramebufferExtent size) {
    for (Camera* camera : {SceneViewCamera.get(), GameCamera.get()}) {
        // Either camera may not exist yet; the other is still updated.
        if (camera == nullptr) continue;
        camera->viewportWidth = static_cast<float>(size.width);
        camera->viewportHeight = static_cast<float>(size.height);
    }
}

void ActivateGameCamera(FramebufferExtent size) {
    // Assigned before the null test, so without a game camera no camera is active afterwards.
    ActiveCamera = GameCamera;
    if (!GameCamera) return;
    GameCamera->viewportWidth = static_cast<float>(size.width);
    GameCamera->viewportHeight = static_cast<float>(size.height);
}

// Must run after a camera has changed and before the geometry pass, whose culling reads the view
// matrix and frustum planes.
void UpdateCameras() {
    for (Camera* camera : {SceneViewCamera.get(), GameCamera.get()}) {
        if (camera == nullptr) continue;
        camera->UpdateBasis();
        camera->UpdateViewMatrices();
        camera->UpdateProjection();
        camera->UpdateFrustumPlanes();
    }
}

// Forwards the quad with an empty model handle, a null pointer and fixed numbers for the
// parameters a UIQuad does not carry.
void DrawUIQuad(const UIQuad& quad) {
    ::DrawUIQuad(ModelHandle(), nullptr, quad.relativePosition.x, quad.relativePosition.y, quad.depth, quad.offset.x,
                 quad.offset.y, quad.width, quad.height, 0.0f, 0.0f, 1.0f, 1.0f, quad.colour, quad.solidColour,
                 quad.textureSelector, 0.0f, 0.0f);
}

} // namespace Services
