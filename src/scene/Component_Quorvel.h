#pragma once
#include "assets/AssetPointer.h"
#include "ecs/ComponentOf.h"
#include "gameplay/QuorvelRuntime.h"

class QuorvelSystem;

// A scripted sequence: the sequence diagram that QuorvelSystem runs for the entity.
class Component_Quorvel : public ComponentOf<Component_Quorvel, QuorvelSystem> {
public:
    // The leading blank is part of the name, not a slip: stored prefab and map files name the type
    // with it, and the factory matches type names byte for byte.
    static constexpr const char* TypeNameValue = " Component_Quorvel";

    // Base keys, then "diagram" (the bound asset's id, else 0).
    void ToJson(Json::Value& object) const override;
    // Base keys, then "diagram" (an asset id; anything else reads as no asset).
    void FromJson(const Json::Value& object) override;
    // Base part, then the handle (re-registered only when the id differs), then a copy of the
    // runtime (its current state with a clone of its state object).
    void CopyFrom(Component& source) override;

    // The diagram the runtime walks, while it is still the loaded asset the component names; null
    // otherwise (no diagram, or the asset was released or replaced since the runtime was built).
    const QuorvelDiagram* RunningDiagram() const {
        return runtime.diagram && runtime.diagram == diagram.GetAsset() ? runtime.diagram : nullptr;
    }

    Corvath::AssetPointer<QuorvelDiagram> diagram;
    QuorvelRuntime runtime;  // rebuilt by QuorvelSystem when the entity joins it
};
