#include "scene/Component_Material.h"

#include "scene/Component_ModelRenderer.h"

void Component_Material::SetEntity(Entity entity) {
    owner = entity;
    if (Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity)) renderer->material = this;
}
