/*
 * Points the raw pointers that other components cache at a component's new slot: the children's
 * parentTransform, and the transform or material held by the entity's own renderer and light.
 */
#include "ecs/SiblingFixups.h"

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"

namespace {

// Sets the cached member of the entity's T, when it has one.
template <class T, class Owner, class Value>
void Relink(Entity entity, Value* Owner::*member, Value* value) {
    if (T* component = TryGetComponent<T>(entity)) component->*member = value;
}

} // namespace

void FixSiblingReferences(Entity moved, Component_Transform& newSlot) {
    // The child list comes from the transform the lookup finds; newSlot only lends its address. A
    // child whose parent is now another entity keeps its pointer.
    if (const Component_Transform* current = TryGetComponent<Component_Transform>(moved))
        for (const Entity child : current->children)
            if (Component_Transform* c = TryGetComponent<Component_Transform>(child))
                if (c->parent == moved) c->parentTransform = &newSlot;
    Relink<Component_ModelRenderer>(moved, &Component_ModelRenderer::transform, &newSlot);
    Relink<Component_Light>(moved, &Component_Light::transform, &newSlot);
}

void FixSiblingReferences(Entity moved, Component_Material& newSlot) {
    Relink<Component_ModelRenderer>(moved, &Component_ModelRenderer::material, &newSlot);
}
