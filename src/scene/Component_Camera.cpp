/*
 * Binds the component to the shared game camera on loading and on attachment alike.
 */
#include "scene/Component_Camera.h"

#include "render/Camera.h"

void Component_Camera::FromJson(const Json::Value& object) {
    ComponentOf::FromJson(object);
    camera = Cameras.game;
}

void Component_Camera::SetEntity(Entity entity) {
    owner = entity;
    camera = Cameras.game;
}
