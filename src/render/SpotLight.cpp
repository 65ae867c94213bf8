/*
 * Builds a spot light from a point light's definition, storing 0.34906584 radians (20 degrees) as
 * a cosine.
 */
#include "render/SpotLight.h"

#include <cmath>

SpotLight::SpotLight(const PointLightDef& def) : PointLight(def), procEdge(std::cos(0.34906584f)) {}
