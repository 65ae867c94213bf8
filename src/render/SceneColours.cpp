/*
 * Holds the scene's fog and ambient colours and switches them, with any main light, to play
 * values.
 */
#include "render/SceneColours.h"

#include "render/DirectionalLight.h"

Vector3 FogColour;
Vector3 AmbientColour;
float FogIntensity = 2.0f;

void SetPlaySceneColours() {
    FogColour = FogPlayColour;
    AmbientColour = AmbientPlayColour;
    if (MainDirectionalLight) MainDirectionalLight->colour = MainLightPlayColour;
}
