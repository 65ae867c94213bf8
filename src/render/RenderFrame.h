#pragma once
// One frame of the renderer. Main thread, GL context current. In order:
//   1  component counts of the renderers, lights and probes
//   2  the lights' upkeep (LightManager::Upkeep): lights of inactive entities culled, the recount
//      every LightRecountSeconds of scaled time, the light lists rebuilt when a count changed,
//      UpdateLights while there are lights
//   3  the probes' upkeep (ReflectionSystem::Upkeep): rebuilt when their number changed, once
//      they have existed ProbeRebakeSeconds; one step of their bake
//   4  after a map load that did not prepare its frames (PrepareFramesForMap), their warm-up
//   5  blending off, as a frame ends (whatever drew since)
//   6  the frame's pass table (FramePasses.h), every row whose condition holds, in order
#include <cstddef>
#include <string>

void RenderFrame();
// RenderFrame with, before each row runs, builds the map can need of it made and drawn once out of
// sight, at most `limit` in all, with the GL state the frame leaves for the row (a build drawn so
// meets the driver as the frames of the map will draw it); the number made. (No warm-up of a load
// that did not prepare its frames: these are it.)
int RenderFrameWarming(int limit);

// The rows of the pass table with this name whose condition holds, run as the frame runs them (for
// tests and benchmarks of single passes).
void RunFramePasses(const std::string& name);

// A map load's last step, while the screen still shows the map before, so that the map's first
// frames take no longer than the frames after them and look the same: the renderer's one-shot
// refresh re-armed; the active camera's matrices brought to the view the map's scripts set, and
// every renderer and every light culled against it; the lights given their values; the map's probes rebuilt,
// the shadow maps drawn first (their bake then takes a step in each frame of the map: no frame holds
// it whole; a map without probes drops those of the map before); then the builds of
// the rows' shaders the map can need made and drawn once, out of sight, so that the driver's first
// use of them falls here. PrepareMapScene, then MakeMapBuilds until none is left.
void PrepareFramesForMap();

// PrepareFramesForMap without the builds: the map's scene, view, lights and shadows as its frames will
// draw them, and its probes rebuilt.
void PrepareMapScene();
// The builds of the rows' shaders the map can need (as its scene stands) that are not made yet.
std::size_t UnmadeMapBuilds();
// Makes at most `limit` of those builds, each drawn once out of sight; the number made.
int MakeMapBuilds(int limit);
