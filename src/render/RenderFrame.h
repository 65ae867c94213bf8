#pragma once
// One frame of the renderer. Main thread, GL context current. In order:
//   1  component counts of the renderers, lights and probes
//   2  lights of inactive entities are culled
//   3  light recount every 0.5 s of scaled time; the light lists rebuilt when a count changed
//   4  LightManager::UpdateLights while there are lights
//   5  reflection probes counted, re-baked when their number changed after 0.5 s
//   6  the frame's pass table (FramePasses.h), every row whose condition holds, in order
#include <string>

void RenderFrame();

// The rows of the pass table with this name whose condition holds, run as the frame runs them (for
// tests and benchmarks of single passes).
void RunFramePasses(const std::string& name);
