#include "render/LightLists.h"

PointLightHandles PointLightList;
SpotLightHandles SpotLightList;

PointLightHandles CopyPointLights() { return PointLightList; }

SpotLightHandles CopySpotLights() { return SpotLightList; }
