#pragma once
#include <set>
#include <string>

#include "ecs/ComponentOf.h"

class AudioSystem;

// Gives the entity's sound effects their channel group when the caller names none.
class Component_AudioSource : public ComponentOf<Component_AudioSource, AudioSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_AudioSource";

    // "sfxGroups": [{"key": name}] (null when empty); elements that are not objects are skipped,
    // a repeated name counts once.
    struct SfxGroups {
        static void Read(Component_AudioSource& c, const Json::Value& object);
        static void Write(const Component_AudioSource& c, Json::Value& object);
        static void Copy(Component_AudioSource& to, const Component_AudioSource& from) { to.sfxGroups = from.sfxGroups; }
    };
    // Stored and copied (absent keys read as 0 and "").
    template <class V>
    static void Fields(V& v) {
        v("groupVol", &Component_AudioSource::groupVol);
        v("channelGroup", &Component_AudioSource::channelGroup);
        v.Rule(SfxGroups{});
    }
    // Stores the owner and gets or creates the channel group (channelGroup, groupVol).
    void SetEntity(Entity entity) override;
    // Back to the owner NoEntity, "Default", 1.0 and no groups.
    void Detach() override;

    std::string channelGroup = "Default";
    float groupVol = 1.0f;
    std::set<std::string> sfxGroups; // read, written and copied; used by nothing else
};
