#pragma once
// The frame's passes, in the order the frame driver runs them (RenderFrame.h): one row per pass with
// its target, viewport, clear, shader, inputs, fixed values and draw function (PassTable.h).
//
// Each target is cleared to its row's colour, the colour in effect for that pass in steady play
// (RenderFrameTest pins them): stored shaders see it wherever a pass leaves a target undrawn.
#include <vector>

#include "render/PassTable.h"

const std::vector<FramePass>& FramePassTable();

// Whether the row runs this frame (its condition holds, or it has none).
bool PassRuns(const FramePass& pass);

// The program a row of the table draws with under the facts as they stand: its build as the frame
// keeps it (made now when no frame has needed it yet). Null when the row names no shader, its build
// does not compile, or the row is not one of the table's.
const Shader* PassShader(const FramePass& row);
