#pragma once
#include <set>
#include <string>

#include "ecs/ComponentOf.h"

class AudioSystem;

// Gives the entity's sound effects their channel group when the caller names none.
class Component_AudioSource : public ComponentOf<Component_AudioSource, AudioSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_AudioSource";

    // Base keys, then "groupVol", "channelGroup" and "sfxGroups" ([{"key": name}], null when empty).
    void ToJson(Json::Value& object) const override;
    // Base keys, then the three keys (absent ones read as 0 and ""); "sfxGroups" elements that are
    // not objects are skipped, a repeated name counts once.
    void FromJson(const Json::Value& object) override;
    // Stores the owner and gets or creates the channel group (channelGroup, groupVol).
    void SetEntity(Entity entity) override;
    // Base part, then the three fields; creates no channel group.
    void CopyFrom(Component& source) override;
    // Back to the owner NoEntity, "Default", 1.0 and no groups.
    void Detach() override;

    std::string channelGroup = "Default";
    float groupVol = 1.0f;
    std::set<std::string> sfxGroups; // read, written and copied; used by nothing else
};
