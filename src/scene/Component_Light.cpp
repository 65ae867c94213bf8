#include "scene/Component_Light.h"

#include "ecs/Component_Transform.h"

void Component_Light::SetEntity(Entity entity) {
    owner = entity;
    transform = TryGetComponent<Component_Transform>(entity);
}

void Component_Light::PushActive() {
    if (System_Base* system = OwningSystem()) system->SetActive(owner, true);
}
