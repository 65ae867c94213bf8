/*
 * Scales a vector to unit length, testing the squared length before any division.
 */
#include "core/Vector.h"

#include <cmath>

float Vector3::Normalize() {
    const float q = x * x + y * y + z * z;
    if (q == 0.0f) return 0.0f;
    const float len = std::sqrt(q);
    x /= len;
    y /= len;
    z /= len;
    return len;
}

Vector3 Vector3::Zero() { return Vector3Zero; }
