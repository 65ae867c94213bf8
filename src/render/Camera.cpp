/*
 * Turns a camera's position, angles, zoom and viewport into the matrices and frustum planes used
 * for drawing. Each step feeds on earlier results: the view needs the basis vectors, and the
 * planes need the projection. Changing a field therefore has no effect on derived values until the
 * matching update, or UpdateForFrame, is run. InitCameras fills the global pair but leaves the
 * active camera alone.
 */
#include "render/Camera.h"

#include <cmath>
#include <initializer_list>

#include "render/Uploadable.h"

CameraSet Cameras;

namespace {

// A new camera with the pose's values (the basis and view still those of the defaults).
std::shared_ptr<Camera> MakeCamera(const CameraPose& pose) {
    auto camera = std::make_shared<Camera>();
    camera->position = pose.position;
    camera->pitch = pose.pitch;
    camera->yaw = pose.yaw;
    camera->zoom = pose.zoom;
    camera->projectionMode = pose.projectionMode;
    return camera;
}

// Row r of a column-major matrix.
Vector4 Row(const Matrix4& m, int r) { return {m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; }
Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 Neg(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }

} // namespace

Camera::Camera() {
    UpdateBasis();
    UpdateViewMatrices();
}

void Camera::UpdateBasis() {
    const float y = yaw * DegreesToRadians, p = pitch * DegreesToRadians;
    // Yaw turns about Y and pitch lifts towards it. The default yaw -90 and pitch 0 give front (0,
    // 0, -1), from which right becomes (1, 0, 0) and up (0, 1, 0).
    front = NormalizedUnlessZero({std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p)});
    right = NormalizedUnlessZero(Cross(front, AxisY));
    up = NormalizedUnlessZero(Cross(right, front));
}

void Camera::UpdateViewMatrices() {
    view = Matrix4::LookAt(position, position + front, up);
    if (IsMatrixInvalid(view)) view = Matrix4::Identity();
}

void Camera::UpdateProjection() {
    const float w = (viewportMax.x - viewportMin.x) * viewportWidth;
    const float h = (viewportMax.y - viewportMin.y) * viewportHeight;
    if (projectionMode == ProjectionOrthographic) {
        // These are half extents: a full 1920 x 1080 viewport at zoom 12 gives x = 23.04 and
        // yExtent = 12.96, so 46.08 units across.
        const float x = (w / 1000.0f) * zoom, yExtent = (h / 1000.0f) * zoom;
        projection = Matrix4::Ortho(-x, x, -yExtent, yExtent, 0.0f, 10000.0f);
    } else if (projectionMode == ProjectionPerspective) {
        constexpr float nearZ = 0.1f, farZ = 300.0f;
        // Half the vertical angle: zoom 60 gives t = 0.577 and a vertical scale of 1.732.
        const float t = std::tan(zoom * DegreesToRadians * 0.5f);
        projection = Matrix4{};
        projection.m[0] = 1.0f / ((w / h) * t);
        projection.m[5] = 1.0f / t;
        projection.m[10] = -(farZ + nearZ) / (farZ - nearZ);
        // Makes clip w equal to -z, so the later division shrinks distant points.
        projection.m[11] = -1.0f;
        projection.m[14] = -(2.0f * farZ * nearZ) / (farZ - nearZ);
    }
    // A viewport with no width or height leads to divisions by zero above.
    if (IsMatrixInvalid(projection)) projection = Matrix4::Identity();
}

void Camera::UpdateFrustumPlanes() {
    const Vector4 r0 = Row(projection, 0), r1 = Row(projection, 1), r2 = Row(projection, 2),
                  r3 = Row(projection, 3);
    // A point is inside the left side when x >= -w in clip space, so r3 + r0 is negated to turn
    // positive outside. With the half width 23.04, a point at x = -30 has clip x -1.302 and yields
    // 0.302: outside.
    frustumPlanes[PlaneLeft] = Neg(Add(r3, r0));
    frustumPlanes[PlaneRight] = Sub(r0, r3);
    frustumPlanes[PlaneBottom] = Neg(Add(r3, r1));
    frustumPlanes[PlaneTop] = Sub(r1, r3);
    frustumPlanes[PlaneNear] = Neg(Add(r3, r2));
    frustumPlanes[PlaneFar] = Sub(r2, r3);
    for (int i = 0; i < PlaneCount; ++i)
        planeNormals[i] = NormalizedUnlessZero({frustumPlanes[i].x, frustumPlanes[i].y, frustumPlanes[i].z});
}

void InitCameras(int framebufferWidth, int framebufferHeight) {
    Cameras.sceneView = MakeCamera(SceneViewStartPose);
    Cameras.game = MakeCamera(GameStartPose);
    // Sets just the sizes; basis, matrices and planes do not reflect the start poses until
    // UpdateForFrame runs.
    for (Camera* camera : {Cameras.sceneView.get(), Cameras.game.get()})
        SetCameraViewportSize(camera, framebufferWidth, framebufferHeight);
}

void SetCameraViewportSize(Camera* camera, int framebufferWidth, int framebufferHeight) {
    if (camera == nullptr) return;
    camera->viewportWidth = static_cast<float>(framebufferWidth);
    camera->viewportHeight = static_cast<float>(framebufferHeight);
}

void Camera::UpdateForFrame() {
    UpdateBasis();
    UpdateViewMatrices();
    UpdateProjection();
    UpdateFrustumPlanes();
}
