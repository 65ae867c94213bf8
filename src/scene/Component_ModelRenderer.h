#pragma once
#include "scene/ComponentOf.h"
#include "scene/Component_Renderer.h"

class Component_Material;
class Component_Transform;
class RenderManager;

// Names the model (or sprite) its entity is drawn with, and how.
class Component_ModelRenderer : public ComponentOf<Component_ModelRenderer, RenderManager, Component_Renderer> {
public:
    static constexpr const char* TypeNameValue = "Component_ModelRenderer";

    // Stores the owner, caches its transform and links the entity's material list, if it has one.
    void SetEntity(Entity entity) override;
    // Unowned, with no transform or material link.
    void Detach() override;

    Component_Transform* transform = nullptr;
    Component_Material* material = nullptr;
};
