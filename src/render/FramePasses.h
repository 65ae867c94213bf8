#pragma once
// The frame's passes, in the order the frame driver runs them (RenderFrame.h): one row per pass with
// its target, viewport, clear, shader, inputs, fixed values and draw function (PassTable.h).
//
// Each target is cleared to its row's colour: HighlightTarget (0, 0, 0, 1), PlanarReflectionTarget
// (0, 0, 0, 0), UILayerTargets[0] (0, 0, 0, 1), UILayerTargets[1] (0.5, 0.5, 1, 1), PostTarget
// (0, 0, 0, 0), or (0, 0, 0, 1) when the UI layers are skipped, every other target (0, 0, 0, 1).
// Stored shaders see these colours wherever a pass leaves a target undrawn.
#include <vector>

#include "render/PassTable.h"

const std::vector<FramePass>& FramePassTable();

// Whether the row runs this frame (its condition holds, or it has none).
bool PassRuns(const FramePass& pass);
