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

    // Base keys, then "diagram" and "animSet" (the bound assets' ids, else 0).
    void ToJson(Json::Value& object) const override;
    // Base keys, then "diagram" and "animSet" (asset ids; anything else reads as no asset).
    void FromJson(const Json::Value& object) override;
    // Base part, then both handles (re-registered only when the id differs), then a full copy of
    // the runtime.
    void CopyFrom(Component& source) override;

    // The diagram the runtime walks, while it is still the loaded asset the component names; null
    // otherwise (no diagram, or the asset was released or replaced since the runtime was built).
    const AnimationDiagram* RunningDiagram() const {
        return runtime.diagram && runtime.diagram == diagram.GetAsset() ? runtime.diagram : nullptr;
    }

    Corvath::AssetPointer<AnimationDiagram> diagram;
    Corvath::AssetPointer<AnimationSet> animSet;
    AnimatorRuntime runtime;  // rebuilt by AnimatorSystem when the entity joins it
};
