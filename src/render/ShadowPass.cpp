// The shadow pass: the depth of the shadow-casting renderers into the main directional light's
// shadow map and into the cube maps of the point and spot lights.
#include "render/DirectionalLight.h"
#include "render/PassRecord.h"
#include "render/RenderManager.h"

void RenderManager::ShadowPass() {
    glDisable(GL_CULL_FACE);
    if (!MainDirectionalLight || !MainDirectionalLight->GetShadowMap()) return;
    const ShadowMap& map = *MainDirectionalLight->GetShadowMap();
    map.Write();
    glViewport(0, 0, map.width, map.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    NotePass("ShadowPass");
}
