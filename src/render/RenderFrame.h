#pragma once
// One frame of the renderer. Main thread, GL context current. In order:
//   1  component counts of the renderers, lights and probes
//   2  the lights' upkeep (LightManager::Upkeep): lights of inactive entities culled, the recount
//      every LightRecountSeconds of scaled time, the light lists rebuilt when a count changed,
//      UpdateLights while there are lights
//   3  the probes' upkeep (ReflectionSystem::Upkeep): re-baked when their number changed, once
//      they have existed ProbeRebakeSeconds
//   4  the frame's pass table (FramePasses.h), every row whose condition holds, in order
#include <string>

void RenderFrame();

// The rows of the pass table with this name whose condition holds, run as the frame runs them (for
// tests and benchmarks of single passes).
void RunFramePasses(const std::string& name);
