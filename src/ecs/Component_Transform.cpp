#include "ecs/Component_Transform.h"

#include "core/Json.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"

void Component_Transform::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["position"] = WriteVector3(position);
    object["rotation"] = WriteVector3(rotation);
    object["scale"] = WriteVector3(scale);
}

void Component_Transform::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    position = ReadVector3(object["position"]);
    rotation = ReadVector3(object["rotation"]);
    scale = ReadVector3(object["scale"]);
    dirty = true;
}

void Component_Transform::CopyFrom(Component& source) {
    auto& from = SourceAs<Component_Transform>(source);
    Component::CopyFrom(source);
    name = from.name;
    position = from.position;
    rotation = from.rotation;
    scale = from.scale;
    if (owner != NoEntity) {
        TransformManager& manager = *GetSystem<TransformManager>();
        manager.SetActive(owner, from.owner != NoEntity ? manager.IsActive(from.owner) : true);
    }
    dirty = true;
}

void Component_Transform::Detach() {
    // Every removal detaches a slot: the name is copied from one stored string, the matrix from
    // the stored identity.
    static const std::string defaultName = DefaultName;
    position = {0.0f, 0.0f, 0.0f};
    rotation = {0.0f, 0.0f, 0.0f};
    scale = {1.0f, 1.0f, 1.0f};
    world = Matrix4IdentityConst;
    dirty = false;
    // Most slots still hold the default name: comparing costs less than the string's assignment.
    if (name != defaultName) name = defaultName;
    parent = NoEntity;
    parentTransform = nullptr;
    children.clear();
    prefab = Corvath::AssetUUID{0};
    owner = NoEntity;
}

void Component_Transform::SlotMoving(Component_Transform& newSlot) {
    for (const Entity child : children)
        if (Component_Transform* c = TryGetComponent<Component_Transform>(child))
            if (c->parent == owner) c->parentTransform = &newSlot;
}
