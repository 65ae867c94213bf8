#include "render/CameraSystem.h"

#include "ecs/ECS.h"
#include "render/Camera.h"
#include "scene/Component_Camera.h"

void CameraSystem::Update() {
    for (Entity entity : entities) {
        Component_Camera* component = TryGetComponent<Component_Camera>(entity);
        if (component == nullptr || !component->camera) continue;
        component->camera->position.z = 42.0f;
        component->camera->zoom = component->orthoSize;
        component->camera->projectionMode = ProjectionOrthographic;
        if (GameCamera) GameCamera->projectionMode = ProjectionOrthographic;
        if (SceneViewCamera) SceneViewCamera->projectionMode = ProjectionOrthographic;
    }
}

void CameraSystem::Serialize(Entity entity, Json::Value& object) const {
    if (const Component_Camera* component = TryGetComponent<Component_Camera>(entity))
        object["orthoSize"] = component->orthoSize;
}
