// Subsystems that are not part of the engine yet answer here with the least that lets the game
// run: nothing is done, and the frame is cleared to black. The scene's calls forward to the map and
// dialogue code.
#include "core/EngineServices.h"

#include <GL/glew.h>

#include "core/Window.h"
#include "scene/Dialogues.h"
#include "scene/Maps.h"

namespace Services {

void LoadCollisionRules(const Json::Value&) {}

void DestroyOmniShadowMaps() {}
void CreateMainDirectionalLight() {}
void DestroyMainDirectionalLight() {}
void SetSceneColours() {}

void RenderFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, FramebufferSize.width, FramebufferSize.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void LoadDialogues() { ::LoadDialogues(); }
void LoadMapSettings() { ::LoadMapSettings(); }
void RequestMenuMap() { MapChangeRequest = MenuMap.Name(); }
void LoadMenuMap() { ::LoadMenuMap(); }
void ApplyMapChangeRequest() { ::ApplyMapChangeRequest(); }

} // namespace Services
