#pragma once
// A point light that shines in one direction, inside a cone.
#include "render/PointLight.h"

class SpotLight : public PointLight {
public:
    // The point-light part from `def`; rotation (0, -1, 0), edge 20, procEdge cos 20 degrees.
    explicit SpotLight(const PointLightDef& def);

    Vector3 rotation{0.0f, -1.0f, 0.0f};  // Euler degrees; the first two give the direction
    float edge = 20.0f;
    float procEdge = 0.0f;
    float spotGIIntensity = 0.0f;  // sent in place of the inherited GIIntensity
};
