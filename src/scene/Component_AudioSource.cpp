#include "scene/Component_AudioSource.h"

#include "core/Json.h"
#include "gameplay/AudioManager.h"

void Component_AudioSource::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["groupVol"] = groupVol;
    object["channelGroup"] = channelGroup;
    Json::Value groups;
    for (const std::string& name : sfxGroups) {
        Json::Value element;
        element["key"] = name;
        groups.append(element);
    }
    object["sfxGroups"] = groups;
}

void Component_AudioSource::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    groupVol = ReadJsonNumber<float>(object, "groupVol");
    channelGroup = object["channelGroup"].asString();
    sfxGroups.clear();
    const Json::Value& groups = object["sfxGroups"];
    if (!groups.isArray()) return;
    for (const Json::Value& element : groups)
        if (element.isObject()) sfxGroups.insert(element["key"].asString());
}

void Component_AudioSource::SetEntity(Entity entity) {
    owner = entity;
    AudioManager::GetInstance()->GetOrCreateChannelGroup(channelGroup, groupVol);
}

void Component_AudioSource::CopyFrom(Component& source) {
    Component::CopyFrom(source);
    const Component_AudioSource& from = SourceAs<Component_AudioSource>(source);
    channelGroup = from.channelGroup;
    sfxGroups = from.sfxGroups;
    groupVol = from.groupVol;
}

void Component_AudioSource::Detach() {
    owner = NoEntity;
    channelGroup = "Default";
    sfxGroups.clear();
    groupVol = 1.0f;
}
