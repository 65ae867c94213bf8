#pragma once
// The values of the scene-wide colours the lighting and forward passes send ("fogColour",
// "mainAmbientColour", "fogIntensity"); LightManager holds the colours themselves.
#include "core/Vector.h"

// Sent as "fogIntensity"; nothing changes it.
inline constexpr float FogIntensity = 2.0f;

inline constexpr Vector3 FogPlayColour{8.0f / 255.0f, 16.0f / 255.0f, 28.0f / 255.0f};
inline constexpr Vector3 AmbientPlayColour{15.0f / 255.0f, 15.0f / 255.0f, 15.0f / 255.0f};
