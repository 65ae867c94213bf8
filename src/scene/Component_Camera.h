#pragma once
#include <memory>

#include "ecs/ComponentOf.h"

class Camera;
class CameraSystem;

// Ties its entity to the game camera with an orthographic size.
class Component_Camera : public ComponentOf<Component_Camera, CameraSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_Camera";

    // Stored and copied; the camera share is not copied.
    template <class V>
    static void Fields(V& v) {
        v("orthoSize", &Component_Camera::orthoSize);
    }
    // The fields, then takes a share of the game camera.
    void FromJson(const Json::Value& object) override;
    // Stores the owner and takes a share of the game camera.
    void SetEntity(Entity entity) override;

    float orthoSize = 6.5f;          // the orthographic size CameraSystem gives the camera
    std::shared_ptr<Camera> camera;  // a share of Cameras.game; empty until bound
};
