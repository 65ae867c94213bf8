#include "ecs/Component_Transform.h"

#include "core/Json.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"

void Component_Transform::FromJson(const Json::Value& object) {
    ComponentOf::FromJson(object);
    dirty = true;
}

void Component_Transform::CopyFrom(Component& source) {
    ComponentOf::CopyFrom(source);
    const auto& from = static_cast<const Component_Transform&>(source);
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
