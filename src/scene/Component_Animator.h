#pragma once
#include "assets/AssetPointer.h"
#include "ecs/ComponentOf.h"
#include "gameplay/AnimatorRuntime.h"

class AnimatorSystem;

// Sprite animation: the animation state diagram and the animation set that AnimatorSystem plays
// on the entity's sprite renderer.
class Component_Animator : public ComponentOf<Component_Animator, AnimatorSystem> {
public:
    // The leading blank is part of the name, not a slip: stored prefab and map files name the type
    // with it, and the factory matches type names byte for byte.
    static constexpr const char* TypeNameValue = " Component_Animator";

    // Stored: the two asset handles (written as the bound asset's id, else 0; anything but an id
    // reads as no asset; a copy re-registers a handle only when the id differs). A copy takes the
    // whole runtime as well.
    template <class V>
    static void Fields(V& v) {
        v("diagram", &Component_Animator::diagram);
        v("animSet", &Component_Animator::animSet);
        v.Copied(&Component_Animator::runtime);
    }

    // The diagram the runtime walks, while it is still the loaded asset the component names; null
    // otherwise (no diagram, or the asset was released or replaced since the runtime was built).
    const AnimationDiagram* RunningDiagram() const {
        return runtime.diagram && runtime.diagram == diagram.GetAsset() ? runtime.diagram : nullptr;
    }

    Corvath::AssetPointer<AnimationDiagram> diagram;
    Corvath::AssetPointer<AnimationSet> animSet;
    AnimatorRuntime runtime;  // rebuilt by AnimatorSystem when the entity joins it
};
