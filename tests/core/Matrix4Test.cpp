/*
 * Pins down the matrix conventions the rest of the math depends on: sixteen floats stored column
 * by column, column vectors on the right, and transforms multiplied onto the right of the matrix
 * passed in. Small helpers build a matrix with distinct entries, compare with a tolerance and
 * apply a matrix to a vector, so results can be checked by hand. The edge cases are near-singular
 * inverses, zero-length axes and an eye placed on its target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Matrix4.h"

namespace {

// Holds 1 to 16 in storage order, so the first column is 1, 2, 3, 4. No two entries are equal, and
// a swapped or transposed element shows up.
Matrix4 Seq() {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
    return m;
}

void ExpectNear(const Matrix4& a, const Matrix4& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

// Element (row, column) is at column * 4 + row, so x is built from entries 0, 4, 8 and 12. A w of
// 1 adds the translation in 12 to 14; a w of 0 leaves it out.
Vector4 Apply(const Matrix4& m, const Vector4& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

TEST(Matrix4, MultiplyIsColumnMajorProductAndProductIsReversed) {
    Matrix4 a = Seq();
    Matrix4 b = Matrix4::Translate(Matrix4::Identity(), {1, 2, 3});
    b.m[0] = 2;
    const Matrix4 ab = Matrix4::Multiply(a, b);
    // Column j of a*b is a times column j of b.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            // For c = 3 and r = 0, b's column is (1, 2, 3, 1) and a's row is (1, 5, 9, 13), which
            // gives 1 + 10 + 27 + 13 = 51.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + r] * b.m[c * 4 + k];
            EXPECT_FLOAT_EQ(ab.m[c * 4 + r], sum);
        }
    EXPECT_EQ(Matrix4::Product(a, b), Matrix4::Multiply(b, a));
    EXPECT_EQ(Matrix4::Multiply(Matrix4::Identity(), a), a);
}

TEST(Matrix4, InverseThreshold) {
    EXPECT_EQ(Matrix4::Inverse(Matrix4::Identity()), Matrix4::Identity());

    struct Case { float det; bool zero; };
    // An identity with its first entry replaced has that entry as its determinant. The sign is
    // ignored and 0.0001 itself still counts as zero, while 0.001 is inverted.
    const Case cases[] = {{0.00005f, true}, {0.0001f, true}, {-0.00005f, true}, {0.0f, true}, {0.001f, false}, {-2.0f, false}};
    for (const Case& c : cases) {
        Matrix4 m = Matrix4::Identity();
        m.m[0] = c.det;
        const Matrix4 inv = Matrix4::Inverse(m);
        if (c.zero) {
            EXPECT_EQ(inv, Matrix4ZeroConst) << "det " << c.det;
        } else {
            EXPECT_FLOAT_EQ(inv.m[0], 1.0f / c.det);
        }
    }

    Vector3 axis{1, 1, 0};
    Matrix4 m = Matrix4::Rotate(Matrix4::Translate(Matrix4::Identity(), {4, -2, 7}), 0.7f, axis);
    m = Matrix4::Scale(m, {2, 3, 0.5f});
    ExpectNear(Matrix4::Multiply(m, Matrix4::Inverse(m)), Matrix4::Identity());
}

TEST(Matrix4, TranslateScaleTouchOnlyUpperRows) {
    Matrix4 m = Matrix4::Identity();
    m.m[3] = 1; m.m[7] = 2; m.m[11] = 3; m.m[15] = 4;  // bottom row (1, 2, 3, 4)
    const Matrix4 t = Matrix4::Translate(m, {10, 20, 30});
    EXPECT_FLOAT_EQ(t.m[12], 10);
    EXPECT_FLOAT_EQ(t.m[13], 20);
    EXPECT_FLOAT_EQ(t.m[14], 30);
    EXPECT_FLOAT_EQ(t.m[3], 1); EXPECT_FLOAT_EQ(t.m[7], 2); EXPECT_FLOAT_EQ(t.m[11], 3);
    EXPECT_FLOAT_EQ(t.m[15], 4);  // a full product would give 1*10 + 2*20 + 3*30 + 4

    const Matrix4 s = Matrix4::Scale(Seq(), {2, 3, 4});
    const Matrix4 q = Seq();
    // These are the bottom row and the translation column; scaling may change only the upper three
    // entries of the first three columns.
    const int unchanged[] = {3, 7, 11, 12, 13, 14, 15};
    for (int i : unchanged) EXPECT_EQ(s.m[i], q.m[i]) << i;
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(s.m[r], q.m[r] * 2);
        EXPECT_EQ(s.m[4 + r], q.m[4 + r] * 3);
        EXPECT_EQ(s.m[8 + r], q.m[8 + r] * 4);
    }
}

TEST(Matrix4, RotateNormalisesAxisInPlace) {
    // The axis is a named variable because Rotate writes the normalised axis back into it.
    Vector3 axis{0, 0, 2};
    const Matrix4 r = Matrix4::Rotate(Matrix4::Identity(), 1.5707963f, axis);
    EXPECT_EQ(axis, (Vector3{0, 0, 1}));
    const Vector4 x = Apply(r, {1, 0, 0, 1});
    EXPECT_NEAR(x.x, 0, 1e-6); EXPECT_NEAR(x.y, 1, 1e-6); EXPECT_NEAR(x.z, 0, 1e-6);

    // With a zero axis only the cosine terms on the diagonal are left, so the upper 3x3 part is
    // scaled by cos(angle) instead of rotated or turned into NaN.
    Vector3 zero{0, 0, 0};
    const float angle = 0.5f;
    const Matrix4 m = Seq();
    const Matrix4 z = Matrix4::Rotate(m, angle, zero);
    EXPECT_EQ(zero, Vector3Zero);
    for (int j = 0; j < 3; ++j)
        for (int row = 0; row < 3; ++row) EXPECT_FLOAT_EQ(z.m[j * 4 + row], m.m[j * 4 + row] * std::cos(angle));
    const int copied[] = {3, 7, 11, 12, 13, 14, 15};
    for (int i : copied) EXPECT_EQ(z.m[i], m.m[i]);
}

TEST(Matrix4, RotateEulerDegreesAppliesXFirst) {
    const Matrix4 rx = Matrix4::RotateEulerDegrees(Matrix4::Identity(), {90, 0, 0});
    const Vector4 y = Apply(rx, {0, 1, 0, 0});
    EXPECT_NEAR(y.x, 0, 1e-6); EXPECT_NEAR(y.y, 0, 1e-6); EXPECT_NEAR(y.z, 1, 1e-6);

    // m * Rx * Ry * Rz
    Vector3 ax = AxisX, ay = AxisY, az = AxisZ;
    // Degrees to radians. The comparison below is exact, so factor and multiplication order must
    // match to the last bit. X is multiplied on first, which means a column vector meets the Z
    // rotation first.
    const float k = 0.017453292f;
    Matrix4 expected = Matrix4::Rotate(Matrix4::Identity(), 30 * k, ax);
    expected = Matrix4::Rotate(expected, 45 * k, ay);
    expected = Matrix4::Rotate(expected, 60 * k, az);
    EXPECT_EQ(Matrix4::RotateEulerDegrees(Matrix4::Identity(), {30, 45, 60}), expected);
}

TEST(Matrix4, LookAtAndDegenerateEye) {
    const Matrix4 v = Matrix4::LookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    const Vector4 origin = Apply(v, {0, 0, 0, 1});
    // The view looks down negative z, so a target 5 units ahead of the eye lands at z = -5.
    EXPECT_NEAR(origin.z, -5, 1e-6);
    EXPECT_NEAR(origin.x, 0, 1e-6);

    const Matrix4 d = Matrix4::LookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0});
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isnan(d.m[i])) << i;
    // The viewing direction is zero here, and its negation fills row 2. Since -0.0f == 0.0f, these
    // checks accept either sign of zero.
    EXPECT_EQ(d.m[2], -0.0f); EXPECT_EQ(d.m[6], -0.0f); EXPECT_EQ(d.m[10], -0.0f);
    EXPECT_EQ(d.m[15], 1.0f);
}

TEST(Matrix4, Ortho) {
    const Matrix4 o = Matrix4::Ortho(0, 640, 0, 360, -1, 1);
    const Vector4 corner = Apply(o, {640, 360, 0, 1});
    // x runs from 0 to 640 onto -1 to 1, so 640 gives 2 * 640 / 640 - 1 = 1. A z of 0 lies midway
    // between near and far.
    EXPECT_FLOAT_EQ(corner.x, 1); EXPECT_FLOAT_EQ(corner.y, 1); EXPECT_FLOAT_EQ(corner.z, 0);
    const Vector4 nearPlane = Apply(o, {0, 0, 1, 1});  // z = -near maps to -1
    EXPECT_FLOAT_EQ(nearPlane.z, -1);
}

TEST(Vector3, Normalize) {
    Vector3 v{3, 0, 4};
    // The return value is the length before scaling: sqrt(9 + 16) = 5. A zero vector returns 0 and
    // is left as it is, with no division.
    EXPECT_FLOAT_EQ(v.Normalize(), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f); EXPECT_FLOAT_EQ(v.y, 0); EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vector3 z{0, 0, 0};
    EXPECT_EQ(z.Normalize(), 0.0f);
    EXPECT_EQ(z, Vector3Zero);
    EXPECT_EQ(Vector3::Zero(), Vector3Zero);
}

} // namespace
