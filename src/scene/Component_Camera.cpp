#include "scene/Component_Camera.h"

#include "core/Json.h"
#include "render/Camera.h"

void Component_Camera::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["orthoSize"] = orthoSize;
}

void Component_Camera::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    camera = Cameras.game;
    orthoSize = ReadJsonNumber<float>(object, "orthoSize");
}

void Component_Camera::SetEntity(Entity entity) {
    owner = entity;
    camera = Cameras.game;
}

void Component_Camera::CopyFrom(Component& source) {
    Component_Camera& from = SourceAs<Component_Camera>(source);
    Component::CopyFrom(source);
    orthoSize = from.orthoSize;
}
