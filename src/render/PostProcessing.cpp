/*
 * Defines one global float that is zero at start.
 */
#include "render/PostProcessing.h"

float LensGlare = 0.0f;
