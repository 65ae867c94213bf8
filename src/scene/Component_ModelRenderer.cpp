/*
 * Keeps the renderer's raw pointers to its entity's transform and material list current, and
 * resets the renderer on removal. SetEntity fills the pointers, SiblingMoved redirects them when
 * one of those components moves, and Detach nulls them.
 */
#include "scene/Component_ModelRenderer.h"

#include "ecs/Component_Transform.h"
#include "scene/Component_Material.h"
#include "scene/EntityTransform.h"

void Component_ModelRenderer::SetEntity(Entity entity) {
    owner = entity;
    transform = &EntityTransform(entity);
    if (Component_Material* list = TryGetComponent<Component_Material>(entity)) material = list;
}

void Component_ModelRenderer::Detach() {
    owner = NoEntity;
    paint.clear();
    // clear() destroys the per-mesh lists but keeps the outer capacity; this asks for that memory
    // back too.
    paint.shrink_to_fit();
    texture = Corvath::AssetUUID{0};
    model = Corvath::AssetUUID{0};
    transform = nullptr;
    material = nullptr;
    highlightIntensity = 0.0f;
    highlightColour = {1.0f, 1.0f, 1.0f, 1.0f};
    animation = 0.0f;
    spriteIndex = 0;
    flipHorizontal = false;
    culled = true;
    shadowCaster = true;
    directionalShadowCaster = true;
    spriteAnimation = false;
    planar = true;
}

void Component_ModelRenderer::SiblingMoved(const Component& from, Component& to) {
    FollowSibling(transform, from, to);
    FollowSibling(material, from, to);
}
