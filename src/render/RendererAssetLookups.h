#pragma once
// Where the renderer finds its assets by name: engine shaders and textures, the game's textures and
// models (UIAssetLookup). The asset roots belong to the engine, which hands their look-ups over when
// it sets the roots up (InitAssetSystem); until then every look-up finds nothing (id 0).
#include "render/UIResources.h"

// Replaces the renderer's look-ups; one left empty finds nothing.
void SetRendererAssetLookup(const UIAssetLookup& lookup);
