#pragma once
// The full-screen chain after lighting: the heavy blur of the bloom images, the light blur of the
// lighting outputs, the composite, the post effects, the UI blur, and the panel stage that writes the
// finished image into the current panel, composes the three panels and puts them on screen. Their
// rows are in the frame's pass table (FramePasses.cpp); here are the draw functions that do more than
// draw the full-screen quad.

#include <cstdint>

struct PassContext;

// The part of their textures that the quarter-size bloom images, the half-size volumetric image and
// the light blur's half-size images between its passes fill (their lower-left corner); the blurs
// sample only that part.
inline constexpr int BloomDivisor = 4, LightBlurDivisor = 2;
inline constexpr float BloomRegion = 1.0f / BloomDivisor;
inline constexpr float VolumetricRegion = 0.5f;
inline constexpr float LightBlurRegion = 1.0f / LightBlurDivisor;

// "effectDeltaTime" = TotalTime and "effect_x" = RenderManager's lens glare (each when uploadable), then the quad.
void DrawPostEffects(const PassContext& context);
// The blurred image, then the widgets over it.
void DrawUIBlur(const PassContext& context);
// Cameras.game's viewport rectangle := the current panel's, the finished image into the panel, then
// the widgets again, over it.
void DrawPanelFinal(const PassContext& context);
// The panel drawn when it is the only one of `panelsDrawn` (bit p: panel p), else -1.
int OnlyPanelDrawn(std::uint8_t panelsDrawn);
// The three panel rectangles ("minX[i]", "minY[i]", "maxX[i]", "maxY[i]"), then the quad; when one
// panel alone was drawn (the row's build reads only it, with ONE_PANEL), only over the pixels inside
// its rectangle.
void DrawPanels(const PassContext& context);
