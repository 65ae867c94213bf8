#include "scene/Component_Collider.h"

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/Component_Rigidbody.h"

void Component_Collider::SetEntity(Entity entity) {
    owner = entity;
    transform = TryGetComponent<Component_Transform>(entity);
    if (Component_Rigidbody* body = TryGetComponent<Component_Rigidbody>(entity)) rigidbody = body;
}

void Component_Collider::Detach() {
    owner = NoEntity;
    rigidbody = nullptr;
}
