/*
 * Builds and combines 4 x 4 float matrices for placing, viewing and projecting. Except in Product,
 * elements are addressed by column, m[column * 4 + row], with the translation in m[12] to m[14].
 * Translate, Scale and Rotate multiply their change onto the right of the given matrix, so with
 * column vectors the change added last acts on a point first. They return a new matrix and leave
 * the one passed in as it was.
 */
#include "core/Matrix4.h"

#include <cmath>

const Matrix4 Matrix4IdentityConst = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
const Matrix4 Matrix4ZeroConst = {};

Matrix4 Matrix4::Identity() { return Matrix4IdentityConst; }

// Computes a * b for column vectors: b acts on the point first, then a.
Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                               a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
    return r;
}

// Reads the same arrays by rows, so the order is reversed against Multiply: Product(a, b) is what
// Multiply(b, a) gives, apart from rounding.
Matrix4 Matrix4::Product(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + c];
            r.m[row * 4 + c] = sum;
        }
    return r;
}

// Divides the matrix of cofactors, already transposed, by the determinant. The formula holds for
// row and column layout alike, since transposing the input just transposes the result.
Matrix4 Matrix4::Inverse(const Matrix4& mat) {
    const float* m = mat.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Cofactor expansion along the first row.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Matrix4 r;
    // Near-singular input gets a default-constructed matrix instead of a division by a tiny
    // number. The limit is absolute, so small scales meet it too: a uniform scale of 0.04 has
    // determinant 0.000064.
    if (std::fabs(det) <= 0.0001f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

Matrix4 Matrix4::Translate(const Matrix4& m, const Vector3& v) {
    Matrix4 r = m;
    // The new last column is m applied to the point v, so the offset is turned and scaled by m:
    // with a scale of 2, v.x = 3 moves by 6. The bottom row is just copied, which suits matrices
    // whose bottom row is 0, 0, 0, 1.
    for (int row = 0; row < 3; ++row)
        r.m[12 + row] = m.m[row] * v.x + m.m[4 + row] * v.y + m.m[8 + row] * v.z + m.m[12 + row];
    return r;
}

Matrix4 Matrix4::Scale(const Matrix4& m, const Vector3& v) {
    Matrix4 r = m;
    for (int row = 0; row < 3; ++row) {
        r.m[row] *= v.x;
        r.m[4 + row] *= v.y;
        r.m[8 + row] *= v.z;
    }
    return r;
}

// The angle is in radians. The caller's axis is normalised in place, which is why it is not const.
Matrix4 Matrix4::Rotate(const Matrix4& m, float angle, Vector3& axis) {
    axis.Normalize();
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // The columns of the rotation matrix. For 90 degrees about z the first is (0, 1, 0), so x
    // turns towards y.
    const Vector3 cols[3] = {
        {x * x * t + c, x * y * t + z * s, x * z * t - y * s},
        {x * y * t - z * s, y * y * t + c, y * z * t + x * s},
        {x * z * t + y * s, y * z * t - x * s, z * z * t + c},
    };
    Matrix4 r = m;
    for (int j = 0; j < 3; ++j)
        for (int row = 0; row < 3; ++row)
            r.m[j * 4 + row] = m.m[row] * cols[j].x + m.m[4 + row] * cols[j].y + m.m[8 + row] * cols[j].z;
    return r;
}

Matrix4 Matrix4::RotateEulerDegrees(const Matrix4& m, const Vector3& degrees) {
    // Copies, because Rotate writes to its axis argument.
    Vector3 ax = AxisX, ay = AxisY, az = AxisZ;
    // The result is m * X * Y * Z, so a point is turned about z first and about x last.
    Matrix4 r = Rotate(m, degrees.x * DegreesToRadians, ax);
    r = Rotate(r, degrees.y * DegreesToRadians, ay);
    return Rotate(r, degrees.z * DegreesToRadians, az);
}

Matrix4 Matrix4::LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up) {
    const Vector3 f = NormalizedUnlessZero(centre - eye);
    const Vector3 s = NormalizedUnlessZero(Cross(f, up));
    const Vector3 u = Cross(s, f);
    // The rows are right, up and backward, so the view looks along -z. The dot products in the
    // last column move the eye to the origin.
    Matrix4 r = Identity();
    r.m[0] = s.x; r.m[4] = s.y; r.m[8] = s.z;  r.m[12] = -Dot(s, eye);
    r.m[1] = u.x; r.m[5] = u.y; r.m[9] = u.z;  r.m[13] = -Dot(u, eye);
    r.m[2] = -f.x; r.m[6] = -f.y; r.m[10] = -f.z; r.m[14] = Dot(f, eye);
    return r;
}

// Maps the box to -1..1 on each axis: with l = 0 and r = 800, x = 400 becomes 400 * 0.0025 - 1 =
// 0. Depth is flipped, z = -n going to -1 and z = -f to 1. The two bounds of each pair must
// differ, as their difference is a divisor.
Matrix4 Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4 o = Identity();
    o.m[0] = 2.0f / (r - l);
    o.m[5] = 2.0f / (t - b);
    o.m[10] = -2.0f / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}
