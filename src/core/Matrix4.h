#pragma once
// Column-major 4x4 float matrix: element index = column * 4 + row; translation in 12, 13, 14.
// Matrices apply to column vectors on their right and go to OpenGL without transposition.
#include "core/Vector.h"

struct Matrix4 {
    float m[16] = {};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    static Matrix4 Identity();
    // a * b.
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
    // Row-major style product of the raw arrays; on column-major data this is b * a.
    static Matrix4 Product(const Matrix4& a, const Matrix4& b);
    // The inverse, or all zeros when |det| <= 0.0001.
    static Matrix4 Inverse(const Matrix4& m);
    // m * T(v), written to the upper three rows only.
    static Matrix4 Translate(const Matrix4& m, const Vector3& v);
    // m * S(v), columns 0..2 upper three rows only.
    static Matrix4 Scale(const Matrix4& m, const Vector3& v);
    // m * R(angle, axis), upper three rows of columns 0..2; the caller's axis is normalised in place.
    static Matrix4 Rotate(const Matrix4& m, float angleRadians, Vector3& axis);
    // m * Rx * Ry * Rz with angles in degrees.
    static Matrix4 RotateEulerDegrees(const Matrix4& m, const Vector3& degrees);
    // Right-handed view matrix; eye == centre leaves the forward vector zero.
    static Matrix4 LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
    // Orthographic projection with depth mapped to -1..1.
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
};

inline bool operator==(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

// m x (p, 1), the first three components.
inline Vector3 TransformPoint(const Matrix4& m, const Vector3& p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

extern const Matrix4 Matrix4IdentityConst;
extern const Matrix4 Matrix4ZeroConst;
