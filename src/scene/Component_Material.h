#pragma once
#include "scene/ComponentOf.h"

class MaterialManager;

// The material list of its entity's model meshes.
class Component_Material : public ComponentOf<Component_Material, MaterialManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Material";

    // Stores the owner and links itself into the entity's model renderer, if it has one.
    void SetEntity(Entity entity) override;
};
