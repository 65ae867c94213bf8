#pragma once
// The builds of the frame's full-screen shaders and how the frame's facts choose among them. A build
// is the row's shader with definitions that leave out what a frame does not need (an image known to
// be black, an effect that is off, a panel never drawn), the units it reads texel by texel and the
// outputs it leaves as cleared (PassBuild); each function here gives one row's builds with the
// choice (PassBuilds), and the pass table (FramePasses.cpp) names them at its rows. The lighting
// rows' builds are with their draw functions (LightingBuilds). Main thread.
#include <cstdint>

#include "render/PassTable.h"

// The blurs' steps, each a build of the blur's shader: along x and along y at the images' own
// (reduced) size, writing only that part of the target, then the blurred image brought to full size.
enum class BlurStep : std::uint8_t { AlongX, AlongY, Upsample };

// The volumetric row: without scattering (its one output left as cleared) while no light scatters.
PassBuilds VolumetricBuilds();

// The blurs' outputs that are black (the rows' clear colour) in every pixel they write are left as
// cleared: the heavy blur's outputs 2 and 3, and its output 1 in a frame where no row reads the blur
// of the whole lit image (it is then built without it); the light blur's output 0, and its outputs
// 1 and 3 while the highlight and the volumetric image are black.
PassBuilds HeavyBlurBuilds(BlurStep step);
PassBuilds LightBlurBuilds(BlurStep step);

// The composite: without reading the highlight silhouettes when the highlight pass drew nothing, nor
// the volumetric light when no light scatters; the lit image and the blurs at their own texels.
PassBuilds CompositeBuilds();

// The post effects: without the lens glare while it is 0, without the UI's blur mask when the mask
// layer the row reads holds no widget (FrameFacts::maskWidgets: none while the UI layers are not
// drawn), without the grading while the ramp changes nothing.
PassBuilds PostEffectsBuilds();

// The UI blur: the image passes through (read at its own texels) while the normal-map layer holds no
// widget; otherwise the layer is read at its own texels and the image through its filter.
PassBuilds UIBlurBuilds();

// The panels: without the panels no frame has drawn into; when one panel alone was drawn, without
// the test of its rectangle (DrawPanels draws only inside it).
PassBuilds PanelsBuilds();

// The final shader's rows: one build, its one input at its own texels.
PassBuilds FinalPassBuilds();
