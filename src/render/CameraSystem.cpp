/*
 * Copies each bound camera component's settings onto its camera every update, leaving x, y and the
 * angles alone; the matrices follow at the camera's next own update.
 */
#include "render/CameraSystem.h"

#include "ecs/ECS.h"
#include "ecs/View.h"
#include "render/Camera.h"
#include "scene/Component_Camera.h"

void CameraSystem::Update() {
    ECS::ForEachMember<Component_Camera>(entities, [](Entity, Component_Camera& component) {
        if (!component.camera) return;
        component.camera->position.z = CameraComponentHeight;
        component.camera->zoom = component.orthoSize;
        component.camera->projectionMode = ProjectionOrthographic;
        // Applied even when the component is bound to some other camera.
        if (Cameras.game) Cameras.game->projectionMode = ProjectionOrthographic;
        if (Cameras.sceneView) Cameras.sceneView->projectionMode = ProjectionOrthographic;
    });
}

