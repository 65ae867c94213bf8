#pragma once
// Scene-wide colours read by the lighting and forward passes ("fogColour", "mainAmbientColour") and
// written by the script API's light calls. Zero until play starts.
#include "core/Vector.h"

extern Vector3 FogColour;
extern Vector3 AmbientColour;

// How quickly the fog thickens with distance from the eye ("fogIntensity"); nothing changes it.
inline constexpr float FogIntensity = 2.0f;

inline constexpr Vector3 FogPlayColour{8.0f / 255.0f, 16.0f / 255.0f, 28.0f / 255.0f};
inline constexpr Vector3 AmbientPlayColour{15.0f / 255.0f, 15.0f / 255.0f, 15.0f / 255.0f};

// The colours play starts with: FogColour := FogPlayColour, AmbientColour := AmbientPlayColour and,
// when MainDirectionalLight exists, its colour := MainLightPlayColour. Colours set from scripts
// afterwards hold until the next start of play.
void SetPlaySceneColours();
