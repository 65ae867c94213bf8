#include "scene/Component_ModelRenderer.h"

#include "ecs/Component_Transform.h"
#include "scene/Component_Material.h"

void Component_ModelRenderer::SetEntity(Entity entity) {
    owner = entity;
    transform = TryGetComponent<Component_Transform>(entity);
    if (Component_Material* list = TryGetComponent<Component_Material>(entity)) material = list;
}

void Component_ModelRenderer::Detach() {
    owner = NoEntity;
    transform = nullptr;
    material = nullptr;
}
