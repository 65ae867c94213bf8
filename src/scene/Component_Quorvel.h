#pragma once
#include "assets/AssetPointer.h"
#include "assets/AssetTypes.h"
#include "scene/ComponentOf.h"

class QuorvelSystem;

// A scripted sequence: the sequence diagram that QuorvelSystem runs for the entity.
class Component_Quorvel : public ComponentOf<Component_Quorvel, QuorvelSystem> {
public:
    static constexpr const char* TypeNameValue = " Component_Quorvel";

    // Base keys, then "diagram" (the bound asset's id, else 0).
    void ToJson(Json::Value& object) const override;
    // Base keys, then "diagram" (an asset id; anything else reads as no asset).
    void FromJson(const Json::Value& object) override;
    // Base part, then the handle (re-registered only when the id differs).
    void CopyFrom(Component& source) override;

    Corvath::AssetPointer<AssetTypes::QuorvelDiagram> diagram;
};
