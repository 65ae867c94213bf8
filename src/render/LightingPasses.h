#pragma once
// The two full-screen passes that turn the G-buffer into light. LightingPass shades every pixel
// into the four outputs of LightingTarget; VolumetricPass writes the light the point and spot
// lights scatter in the air into the lower-left quarter of VolumetricTarget (half resolution).
// Both draw FullScreenQuad with their engine shader and do nothing more when it is not built.
// Main thread, after the geometry pass.

// Inputs: GBuffer slots 0..3 on units 1..4, PlanarReflectionTarget on unit 6, the main light's
// shadow map on unit 8, the cube shadow maps on units Limits::OmniShadowFirstUnit + slot; the
// active camera's position, the scene colours, the main light and the light lists.
void LightingPass();
// Inputs: GBuffer slots 0..2 on units 1..3, the cube shadow maps, the active camera's position
// and the light lists.
void VolumetricPass();
