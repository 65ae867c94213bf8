#pragma once
// The one rule for floats that may go to the GPU or into a camera: a float is uploadable when it is
// zero or a normal number (not NaN, infinite or subnormal). Vectors and matrices are uploadable when
// every component is.
#include <cmath>

#include "core/Matrix4.h"
#include "core/Vector.h"

inline bool IsUploadable(float v) {
    const int kind = std::fpclassify(v);
    return kind == FP_ZERO || kind == FP_NORMAL;
}
inline bool IsUploadable(const Vector2& v) { return IsUploadable(v.x) && IsUploadable(v.y); }
inline bool IsUploadable(const Vector3& v) { return IsUploadable(v.x) && IsUploadable(v.y) && IsUploadable(v.z); }
inline bool IsUploadable(const Vector4& v) {
    return IsUploadable(v.x) && IsUploadable(v.y) && IsUploadable(v.z) && IsUploadable(v.w);
}
inline bool IsUploadable(const Matrix4& m) {
    for (float f : m.m)
        if (!IsUploadable(f)) return false;
    return true;
}

// True when any of the 16 elements is infinite, NaN or subnormal.
inline bool IsMatrixInvalid(const Matrix4& m) { return !IsUploadable(m); }
