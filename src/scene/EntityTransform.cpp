/*
 * Gives components access to their entity's transform and its world placement, with fallbacks for
 * a null transform or an absent TransformManager.
 */
#include "scene/EntityTransform.h"

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"

Component_Transform& EntityTransform(Entity entity) {
    return AddComponent<Component_Transform>(entity);
}

Vector3 WorldPosition(Component_Transform* transform) {
    if (transform == nullptr) return Vector3Zero;
    // Without a manager the matrix is read as last stored.
    if (TransformManager* transforms = GetSystem<TransformManager>()) transforms->UpdateWorldMatrix(*transform);
    // Elements 12 to 14 hold the matrix's translation, so they are read only after the update
    // above.
    return {transform->world.m[12], transform->world.m[13], transform->world.m[14]};
}

Matrix4 WorldMatrix(Component_Transform* transform) {
    if (transform == nullptr) return Matrix4::Identity();
    if (TransformManager* transforms = GetSystem<TransformManager>()) return transforms->GetWorldMatrix(*transform);
    return transform->world;
}

Vector3 WorldScale(Component_Transform& transform) {
    TransformManager* transforms = GetSystem<TransformManager>();
    return transforms ? transforms->GetGlobalScale(transform) : transform.scale;
}
