#pragma once
// Where a point or spot light can light anything, as a box of the world: the lighting shaders give
// a light no part beyond its range (distance), outside a spot light's cone (the directions whose
// cosine to its direction is above procEdge), or while it is culled or has no diffuse intensity.
// Main thread (reads the lights as the uploads send them).
#include "core/Vector.h"

class PointLight;
class SpotLight;

// The box [lo, hi] around everything the light reaches, grown by `margin` (a share of its range
// plus as much in world units) for positions read back at less than full precision.
struct LightReach {
    enum class Kind { Nothing, Bounded, Everywhere };
    Kind kind = Kind::Nothing;
    Vector3 lo, hi;
};

LightReach PointLightReach(const PointLight& light, float margin);
LightReach SpotLightReach(const SpotLight& light, float margin);
