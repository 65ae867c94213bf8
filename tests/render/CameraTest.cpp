/*
 * Checks the camera's matrices and frustum planes against values worked out by hand. The fields
 * are plain data: a test sets viewport, zoom and mode, then calls UpdateProjection, and
 * UpdateFrustumPlanes after that where it needs planes taken from the new matrix. Input that
 * yields no usable matrix must give the identity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/Camera.h"
#include "render/Uploadable.h"
#include "support/ExpectVector.h"

namespace {

TEST(Camera, NewCameraLooksDownMinusZ) {
    Camera c;
    // The tiny x is what a float cosine of a right angle leaves over. It is expected to stay, and
    // the next check fails if it is rounded to zero.
    ExpectVec3(c.front, -4.371139e-8f, 0.0f, -1.0f, 1e-9f);
    EXPECT_NE(c.front.x, 0.0f);
    ExpectVec3(c.right, 1.0f, 0.0f, -4.371139e-8f, 1e-9f);
    ExpectVec3(c.up, 0.0f, 1.0f, 0.0f);
    ExpectVec3(c.position, 0.0f, 0.0f, 1.0f);
    // The constructor leaves the projection at its empty value; it is first filled in by
    // UpdateProjection.
    EXPECT_EQ(c.projection, Matrix4{});
    EXPECT_EQ(c.zoom, 12.0f);
    EXPECT_EQ(c.projectionMode, ProjectionOrthographic);
    // The view looks from (0, 0, 1) down -z: the world origin is one unit in front.
    EXPECT_NEAR(c.view.m[14], -1.0f, 1e-6f);
}

TEST(Camera, ZeroViewportGivesIdentityInBothModes) {
    for (int mode : {ProjectionOrthographic, ProjectionPerspective}) {
        Camera c;
        c.projectionMode = mode;
        // No viewport size was set, so there is no aspect ratio or extent to work with.
        c.UpdateProjection();
        EXPECT_EQ(c.projection, Matrix4::Identity()) << mode;
    }
}

TEST(Camera, OrthographicExtentIsZoomPerThousandPixels) {
    Camera c;
    c.viewportWidth = 1920.0f;
    c.viewportHeight = 1080.0f;
    c.zoom = 6.5f;
    c.UpdateProjection();
    // Half the width is 6.5 * 1920 / 1000 = 12.48 and half the height 6.5 * 1080 / 1000 = 7.02.
    const Matrix4 expected = Matrix4::Ortho(-12.48f, 12.48f, -7.02f, 7.02f, 0.0f, 10000.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(c.projection.m[i], expected.m[i], 1e-6f) << i;
    // The planes give the extents back: left plane -(row3 + row0) = (-2/w', 0, 0, -1) -> x = -12.48.
    c.UpdateFrustumPlanes();
    const Vector4& left = c.frustumPlanes[PlaneLeft];
    EXPECT_NEAR(-left.w / left.x, -12.48f, 1e-4f);
    const Vector4& top = c.frustumPlanes[PlaneTop];
    EXPECT_NEAR(-top.w / top.y, 7.02f, 1e-4f);
    // The normals point out of the frustum: the left one towards -x, the top one towards +y.
    ExpectVec3(c.planeNormals[PlaneLeft], -1.0f, 0.0f, 0.0f);
    ExpectVec3(c.planeNormals[PlaneTop], 0.0f, 1.0f, 0.0f);
}

TEST(Camera, PerspectiveMatrixElements) {
    Camera c;
    c.viewportWidth = c.viewportHeight = 500.0f;
    c.projectionMode = ProjectionPerspective;
    c.zoom = 45.0f;
    c.UpdateProjection();
    // In perspective mode zoom is the vertical field of view in degrees: 1 / tan(22.5°) = 2.4142.
    // The square viewport makes both scales equal.
    EXPECT_NEAR(c.projection.m[0], 2.4142135f, 1e-5f);
    EXPECT_NEAR(c.projection.m[5], 2.4142135f, 1e-5f);
    // Near 0.1 and far 300 give -(300 + 0.1) / (300 - 0.1) = -1.000667, and for element 14 -2 *
    // 300 * 0.1 / 299.9 = -0.2000667.
    EXPECT_NEAR(c.projection.m[10], -1.000667f, 1e-6f);
    EXPECT_EQ(c.projection.m[11], -1.0f);
    EXPECT_NEAR(c.projection.m[14], -0.2000667f, 1e-6f);
    EXPECT_EQ(c.projection.m[15], 0.0f);

    // Near plane: -(row3 + row2); a point at z = -0.05 (nearer than 0.1) is outside it.
    c.UpdateFrustumPlanes();
    const Vector4& n = c.frustumPlanes[PlaneNear];
    // Outside is positive. With the plane at about 2.0007 z + 0.2001, z = -0.05 gives 0.1 and z =
    // -1 gives -1.8.
    EXPECT_GT(n.z * -0.05f + n.w, 0.0f);
    EXPECT_LT(n.z * -1.0f + n.w, 0.0f);
}

TEST(Camera, ViewportRectangleScalesThePixelSize) {
    Camera c;
    c.viewportWidth = 2000.0f;
    c.viewportHeight = 1000.0f;
    // The corners are fractions of the viewport: (0.75 - 0.25) * 2000 = 1000 pixels wide and 0.5 *
    // 1000 = 500 high.
    c.viewportMin = Vector2{0.25f, 0.0f};
    c.viewportMax = Vector2{0.75f, 0.5f};
    c.zoom = 1.0f;
    c.UpdateProjection();
    EXPECT_NEAR(c.projection.m[0], 1.0f, 1e-6f);  // w = 1000 px: extent +-1
    EXPECT_NEAR(c.projection.m[5], 2.0f, 1e-6f);  // h = 500 px: extent +-0.5
}

TEST(Camera, OtherModesKeepThePreviousProjection) {
    for (int mode : {0, 1, 4}) {
        Camera c;
        c.viewportWidth = c.viewportHeight = 100.0f;
        c.UpdateProjection();
        const Matrix4 before = c.projection;
        c.projectionMode = mode;
        // Would change the matrix if it were computed again, so equality shows that these modes
        // skip the work.
        c.zoom = 99.0f;
        c.UpdateProjection();
        EXPECT_EQ(c.projection, before) << mode;
    }
}

TEST(Camera, InvalidMatricesBecomeIdentity) {
    Camera c;
    c.viewportWidth = c.viewportHeight = 100.0f;
    c.zoom = 0.0f;  // the orthographic bounds collapse
    c.UpdateProjection();
    EXPECT_EQ(c.projection, Matrix4::Identity());

    c.position = Vector3{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    c.UpdateViewMatrices();
    EXPECT_EQ(c.view, Matrix4::Identity());
}

TEST(Camera, IsMatrixInvalidTestsEveryElement) {
    EXPECT_FALSE(IsMatrixInvalid(Matrix4{}));
    EXPECT_FALSE(IsMatrixInvalid(Matrix4::Identity()));
    // The smallest subnormal is finite but must be refused as well, so a plain test for finite
    // values would not do. Exact zero has to pass, since the identity is full of zeros.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()}) {
        for (int i : {0, 7, 15}) {
            Matrix4 m = Matrix4::Identity();
            m.m[i] = bad;
            EXPECT_TRUE(IsMatrixInvalid(m)) << i;
        }
    }
}

TEST(Camera, InitCamerasGivesTheStartValues) {
    InitCameras(640, 360);
    ASSERT_TRUE(Cameras.game && Cameras.sceneView);
    EXPECT_NE(Cameras.game, Cameras.sceneView);
    ExpectVec3(Cameras.game->position, 0.0f, -30.0f, 15.0f);
    EXPECT_EQ(Cameras.game->zoom, 30.0f);
    EXPECT_EQ(Cameras.game->pitch, 30.0f);
    EXPECT_EQ(Cameras.game->projectionMode, ProjectionOrthographic);
    ExpectVec3(Cameras.sceneView->position, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(Cameras.sceneView->zoom, 20.0f);
    EXPECT_EQ(Cameras.sceneView->pitch, 30.0f);
    EXPECT_EQ(Cameras.sceneView->yaw, -90.0f);
    for (const auto& c : {Cameras.game, Cameras.sceneView}) {
        EXPECT_EQ(c->viewportWidth, 640.0f);
        EXPECT_EQ(c->viewportHeight, 360.0f);
    }
    // Neither camera is made the active one; that choice is left to other code.
    EXPECT_FALSE(Cameras.active);
}

} // namespace
