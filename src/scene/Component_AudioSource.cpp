/*
 * Stores an audio source's sound group names as a JSON array of objects, and sets up its channel
 * group on attaching.
 */
#include "scene/Component_AudioSource.h"

#include <string>

#include "core/Json.h"
#include "gameplay/AudioManager.h"

void Component_AudioSource::SfxGroups::Write(const Component_AudioSource& c, Json::Value& object) {
    // Stays null when there are no names, since only append makes it an array; Read takes null as
    // an empty set.
    Json::Value groups;
    for (const std::string& name : c.sfxGroups) {
        Json::Value element;
        element["key"] = name;
        groups.append(element);
    }
    object["sfxGroups"] = groups;
}

void Component_AudioSource::SfxGroups::Read(Component_AudioSource& c, const Json::Value& object) {
    c.sfxGroups.clear();
    const Json::Value& groups = object["sfxGroups"];
    if (!groups.isArray()) return;
    for (Json::ArrayIndex i = 0; i < groups.size(); ++i)
        if (groups[i].isObject())
            ReadInField("\"sfxGroups\" entry " + std::to_string(i), [&] { c.sfxGroups.insert(ReadJsonString(groups[i], "key")); });
}

void Component_AudioSource::SetEntity(Entity entity) {
    owner = entity;
    AudioManager::GetInstance()->GetOrCreateChannelGroup(channelGroup, groupVol);
}

void Component_AudioSource::Detach() {
    owner = NoEntity;
    // The loaded group and volume are dropped, so attaching again without reloading asks for
    // "Default" at volume 1.
    channelGroup = "Default";
    sfxGroups.clear();
    groupVol = 1.0f;
}
