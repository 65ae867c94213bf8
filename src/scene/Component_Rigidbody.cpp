#include "scene/Component_Rigidbody.h"

#include "ecs/Component_Transform.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"

void Component_Rigidbody::SetEntity(Entity entity) {
    owner = entity;
    transform = TryGetComponent<Component_Transform>(entity);
    if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(entity))
        circle->rigidbody = this;
    else if (Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(entity))
        box->rigidbody = this;
}
