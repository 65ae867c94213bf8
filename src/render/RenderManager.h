#pragma once
#include "ecs/System_Base.h"

// Draws the entities with a Component_Material and a Component_ModelRenderer.
class RenderManager : public System_Base {};

// Arms the renderer's one-shot refresh of every renderer again (after a map load).
inline void RearmRendererRefresh() {}
