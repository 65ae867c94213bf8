#pragma once
// One frame of the renderer: a fixed chain of passes, each drawing into one render target with one
// engine shader and reading the targets of earlier passes. Main thread, GL context current.
//
// Steps, in order (w x h = FramebufferSize):
//   1  component counts of the renderers, lights and probes
//   2  lights of inactive entities are culled
//   3  light recount every 0.5 s of scaled time; the light lists rebuilt when a count changed
//   4  LightManager::UpdateLights while there are lights
//   5  reflection probes counted, re-baked when their number changed after 0.5 s
//   6  ShadowPass                 shadow maps
//   7  HighlightPass              HighlightTarget, clear (0, 0, 0, 0) set after
//   8  PlanarReflectionPass       PlanarReflectionTarget, clear (1, 0, 0, 1) set after
//   9  GeometryPass               GBuffer, cleared to (0, 0, 0, 1)
//   10 LightingPass, VolumetricPass (w/2 x h/2)
//   11 downsample                 BloomTargets[0], [1] at w/4 x h/4
//   12 HeavyBlurPass, LightBlurPass, CompositePass
//   13 UI layers 1 and 2          UILayerTargets[0], [1] (skipped while GameCamera's uiOff is set)
//   14 PostEffectsPass            PostTarget
//   15 UI blur                    UIBlurTarget, then the widgets
//   16 PanelFinalPass, PanelsPass, ScreenPass (the default framebuffer)
//
// The passes set glClearColor after their clears, so each value is used by the next step's clear;
// the order of the calls decides the colour every undrawn target shows.
#include <GL/glew.h>

struct RenderTarget;

void RenderFrame();

// The opening of a pass: binds the target's framebuffer, clears its colour buffer, sets the
// viewport to (0, 0, w, h) and clears colour and depth.
void BindRenderTarget(const RenderTarget& target, int w, int h);
// The same opening on the default framebuffer.
void BindScreen(int w, int h);

// Steps 7 and 9 to 16 as the frame driver runs them (exposed for tests and benchmarks).
void RenderHighlightStep();
void RenderPlanarReflectionStep();
void RenderGeometryStep();
void DownsampleStep();
void UILayersStep();
void UIBlurStep();
