#pragma once
#include "ecs/System_Base.h"

class Component_Material;

// Prepares the material lists of drawn entities (Component_Material and Component_ModelRenderer):
// an entity that joins starts again without its own material copies.
class MaterialManager : public System_Base {
public:
    // The entity's instancesMade := false (the instance list is kept).
    void OnEntityAdded(Entity entity) override;
};

// Makes the component's own copies of its materials, once: one copy per material, appended, in
// order. A material that is not loaded gets an empty material in its place, so the copies stay
// aligned with the list.
void EnsureMaterialInstances(Component_Material& component);
