#pragma once
// The renderer's lasting objects made at engine start-up.
#include <functional>
#include <string>

#include "assets/AssetPointer.h"
#include "assets/Texture.h"

// The engine's "Textures/brdf.png", read by the image-based lighting mode. One of the renderer's
// engine-asset sets, held for the whole run (see EngineShaders.h).
extern Corvath::AssetPointer<Texture> BrdfLut;

// Binds BrdfLut through the engine texture lookup (re-pointed only when the id found differs),
// makes the two cameras with their start values and the framebuffer size as their viewport size,
// and creates GBuffer and LightingTarget at that size.
void InitRenderer(int framebufferWidth, int framebufferHeight,
                  const std::function<Corvath::AssetUUID(const std::string&)>& findEngineTexture);
// The same, looking the texture up in "Engine Assets".
void InitRenderer(int framebufferWidth, int framebufferHeight);
