#pragma once
// A camera: position and orientation, a viewport rectangle, view and projection matrices and the six
// frustum planes derived from the projection. Angles are in degrees.
//
// Two cameras exist for the whole run, made by InitCameras and held in Cameras: the game camera,
// through which play is drawn, and the scene-view camera, which nothing moves in play and whose
// projection mode selects the lighting shader; the active camera names the camera being drawn.
// Main thread only.
#include <memory>

#include "core/Matrix4.h"
#include "core/Vector.h"

inline constexpr int ProjectionOrthographic = 2;
inline constexpr int ProjectionPerspective = 3;

// Frustum plane order.
enum FrustumPlane { PlaneLeft = 0, PlaneRight, PlaneBottom, PlaneTop, PlaneNear, PlaneFar, PlaneCount };

class Camera {
public:
    Vector3 position{0.0f, 0.0f, 1.0f};
    Vector3 front{0.0f, 0.0f, -1.0f};
    Vector3 right;
    Vector2 viewportMin{0.0f, 0.0f};  // fractions of the framebuffer, lower-left corner
    Vector2 viewportMax{1.0f, 1.0f};
    bool uiOff = false;               // while set, no UI is drawn
    Matrix4 view;
    Matrix4 projection;               // all zero until the first projection update
    float viewportWidth = 0.0f, viewportHeight = 0.0f;  // framebuffer size in pixels
    float zoom = 12.0f;               // orthographic size factor (mode 2), vertical field of view (mode 3)
    float yaw = -90.0f;
    float pitch = 0.0f;
    int projectionMode = ProjectionOrthographic;
    // (a, b, c, d) in view space, normals pointing out of the frustum, not normalised; a view-space
    // point p is outside plane i when a x + b y + c z + d > 0.
    Vector4 frustumPlanes[PlaneCount] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                         {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    Vector3 planeNormals[PlaneCount];  // (a, b, c) of each plane, normalised
    Vector3 up;

    Camera();

    // front, right and up from yaw and pitch.
    void UpdateBasis();
    // view from position, front and up; an invalid result becomes the identity.
    void UpdateViewMatrices();
    // projection from the mode, zoom and viewport; other modes leave it; an invalid result becomes
    // the identity.
    void UpdateProjection();
    // The six planes and their normals from the projection.
    void UpdateFrustumPlanes();
    // All of the above, in that order: the camera as a frame draws it.
    void UpdateForFrame();
};

// Where a camera starts: eye position, angles in degrees, zoom and projection mode.
struct CameraPose {
    Vector3 position;
    float pitch = 0.0f, yaw = 0.0f;
    float zoom = 0.0f;
    int projectionMode = ProjectionOrthographic;
};
// The poses InitCameras gives the two cameras.
inline constexpr CameraPose SceneViewStartPose{{0.0f, 0.0f, 10.0f}, 30.0f, -90.0f, 20.0f, ProjectionOrthographic};
inline constexpr CameraPose GameStartPose{{0.0f, -30.0f, 15.0f}, 30.0f, -90.0f, 30.0f, ProjectionOrthographic};

// The cameras of the run. One global set rather than CameraSystem's: both cameras are made at
// engine start-up (InitCameras) and live for the whole run, beyond any ECS made and released
// meanwhile, and the start-up screens, the UI primitives and the frame read them with or without
// the systems.
struct CameraSet {
    std::shared_ptr<Camera> game;       // play is drawn through it; scripts, sequences and camera components steer it
    std::shared_ptr<Camera> sceneView;  // nothing moves it in play; its projection mode selects the lighting shader
    std::shared_ptr<Camera> active;     // the camera being drawn: empty until play starts, then the game camera
};

extern CameraSet Cameras;

// Makes both cameras in their start poses and gives them the framebuffer size as viewport size.
void InitCameras(int framebufferWidth, int framebufferHeight);
// Gives the camera the framebuffer size in pixels as its viewport size; a null camera is skipped.
void SetCameraViewportSize(Camera* camera, int framebufferWidth, int framebufferHeight);
