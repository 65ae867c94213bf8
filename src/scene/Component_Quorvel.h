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

    // Stored: the diagram handle (written as the bound asset's id, else 0; anything but an id reads
    // as no asset; a copy re-registers it only when the id differs). A copy takes the runtime as
    // well (its current state with a clone of its state object).
    template <class V>
    static void Fields(V& v) {
        v("diagram", &Component_Quorvel::diagram);
        v.Copied(&Component_Quorvel::runtime);
    }

    // The diagram the runtime walks, while it is still the loaded asset the component names; null
    // otherwise (no diagram, or the asset was released or replaced since the runtime was built).
    const QuorvelDiagram* RunningDiagram() const {
        return runtime.diagram && runtime.diagram == diagram.GetAsset() ? runtime.diagram : nullptr;
    }

    Corvath::AssetPointer<QuorvelDiagram> diagram;
    QuorvelRuntime runtime;  // rebuilt by QuorvelSystem when the entity joins it
};
