#pragma once
// Component-wise comparison of a vector with expected values.
#include <gtest/gtest.h>

#include "core/Vector.h"

inline void ExpectVec3(const Vector3& v, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}
