#pragma once
// Plays the sprite animations of entities with a Component_Animator and a Component_ModelRenderer:
// builds each animator's runtime when its entity joins, advances every runtime once per frame and
// hands the current sprite (sheet, cell, mirroring) to the entity's model renderer.
#include "ecs/System_Base.h"

class AnimatorSystem : public System_Base {
public:
    // A fresh runtime from the component's diagram (none when the diagram is not loaded), owned by
    // the entity, with the component's animation set.
    void OnEntityAdded(Entity entity) override;
    // Every animator in ascending entity order, inactive entities included. Entities that clip
    // invokes destroy or create during the walk are skipped until the next frame.
    void Update() override;
};
