/*
 * Keeps one lazily made audio manager and drives the sound system through it. Sound effects go
 * from a group name to a random clip, then to a pooled channel inside a channel group; events are
 * started once and afterwards addressed by their index in the event list. Parameter ramps refer to
 * events by that same index, so clearing events and clearing ramps belong together. Volumes set
 * here are scaled by the master volume, except that background music starts without a volume of
 * its own. Creation and destruction share a lock, while reading the existing instance takes none.
 */
#include "gameplay/AudioManager.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Rigidbody.h"
#include "scene/EntityTransform.h"

namespace {

// Written under gInstanceLock but read without it; the release store and acquire load make a
// non-null pointer imply a fully constructed manager.
std::atomic<AudioManager*> gInstance{nullptr};
std::mutex gInstanceLock;

// The entity's world position (brought up to date); (0, 0, 0) for a dead entity or one without a
// transform.
Vector3 EntityPosition(Entity entity) {
    return IsLivingEntity(entity) ? WorldPosition(TryGetComponent<Component_Transform>(entity)) : Vector3Zero;
}

} // namespace

SfxGroupMap SfxGroupsFromJson(const Json::Value& allSfx) {
    SfxGroupMap groups;
    const Json::ArrayIndex groupCount = BoundedCount(allSfx, Limits::MaxSfxGroups, "\"allSfx\" of the editor settings");
    for (Json::ArrayIndex g = 0; g < groupCount; ++g) {
        const Json::Value& element = allSfx[g];
        if (!element.isObject() || !element["key"].isString()) continue;
        const std::string key = element["key"].asString();
        if (groups.count(key)) continue;
        // The name is claimed before its value is read, so an element with an unusable value still
        // shadows later elements of the same name.
        std::vector<Corvath::AssetPointer<AudioClip>>& clips = groups[key];
        const Json::Value& ids = element["value"];
        const Json::ArrayIndex clipCount =
            BoundedCount(ids, Limits::MaxClipsPerSfxGroup, "sound-effect group \"" + QuoteForLog(key) + "\"");
        clips.reserve(clipCount);
        for (Json::ArrayIndex c = 0; c < clipCount; ++c) {
            // Names the group and entry for problems reported while this id is read; it must stay
            // alive across the call below.
            const JsonFieldScope way("\"AudioManager\": \"allSfx\": group \"" + QuoteForLog(key) + "\" entry " + std::to_string(c));
            clips.emplace_back(Corvath::ReadAssetUUID(ids[c]));
        }
    }
    return groups;
}

AudioManager* AudioManager::GetInstance() {
    if (AudioManager* instance = gInstance.load(std::memory_order_acquire)) return instance;
    return CreateInstance(Echo::OutputConfig{});
}

AudioManager* AudioManager::CreateInstance(const Echo::OutputConfig& output, const std::string& soundRoot) {
    std::lock_guard<std::mutex> lock(gInstanceLock);
    // Checked again under the lock: two threads may both have found no instance, and the second
    // must get the first one's instead of making another. The arguments are ignored in that case.
    if (AudioManager* instance = gInstance.load(std::memory_order_acquire)) return instance;
    AudioManager* instance = new AudioManager(output, soundRoot);
    gInstance.store(instance, std::memory_order_release);
    return instance;
}

void AudioManager::DestroyInstance() {
    std::lock_guard<std::mutex> lock(gInstanceLock);
    // The pointer is cleared before the destructor runs, and deleting null does nothing, so a
    // repeated call is harmless. A later GetInstance would build a new manager.
    delete gInstance.exchange(nullptr);
}

AudioManager::AudioManager(const Echo::OutputConfig& output, const std::string& soundRoot) {
    Echo::OutputConfig config = output;
    // Overrides whatever voice count the caller's configuration holds.
    config.maxVoices = Limits::AudioMaxVoices;
    studio_ = Echo::StudioSystem::Create(config, soundRoot);
    // Doppler 1, six units to the metre, roll-off 1.
    CoreSystem().Set3DSettings(1.0f, 6.0f, 1.0f);
    lastRampTime_ = CoreSystem().AudioTime();
    // Made up front because PlayBGM only looks this group up and does not create it. At master
    // volume 0.5 it starts at 0.5.
    GetOrCreateChannelGroup("DefaultSfx", 1.0f);
}

AudioManager::~AudioManager() { studio_.Release(); }

void AudioManager::StopAll() {
    for (auto& [name, group] : channelGroups_) group.Stop();
    for (AudioEvent& e : events_) {
        e.instance.Stop(Echo::StopMode::Immediate);
        e.instance.Release();
    }
    events_.clear();
    // Ramps hold event indices, and those restart at 0 after the clear; a surviving ramp would
    // drive an unrelated new event.
    parameterRamps_.clear();
    bgmChannel_.Stop();
}

Echo::ChannelGroup AudioManager::GetOrCreateChannelGroup(const std::string& name, float volume) {
    auto it = channelGroups_.find(name);
    if (it != channelGroups_.end()) return it->second;
    Echo::ChannelGroup group = CoreSystem().CreateChannelGroup(name);
    group.SetVolume(volume * masterVolume_);
    group.SetVolumeRamp(true);
    channelGroups_.emplace(name, group);
    return group;
}

// Bodies move in x and y only, so z is 0; a dead entity or one without a body counts as standing
// still.
Vector3 AudioManager::BodyVelocity(Entity entity) const {
    if (!IsLivingEntity(entity)) return {};
    const Component_Rigidbody* body = TryGetComponent<Component_Rigidbody>(entity);
    return body ? Vector3{body->velocity.x, body->velocity.y, 0.0f} : Vector3{};
}

void AudioManager::UpdateListener() {
    if (!listener_ || listener_->owner == NoEntity) return;
    const Entity entity = listener_->owner;
    Echo::Attributes3D attributes;
    attributes.position = EntityPosition(entity) + Vector3{0.0f, 0.0f, 10.0f};
    attributes.velocity = BodyVelocity(entity);
    attributes.forward = listenerForward_;
    attributes.up = listenerUp_;
    studio_.SetListenerAttributes(0, attributes);
}

void AudioManager::PlaySfxFromGroup(Entity entity, const std::string& sfxGroup, float volume,
                                    const std::string& channelGroupName, bool stopGroupFirst) {
    if (!IsLivingEntity(entity)) return;
    auto it = sfxGroups_.find(sfxGroup);
    if (it == sfxGroups_.end() || it->second.empty()) return;
    const std::vector<Corvath::AssetPointer<AudioClip>>& clips = it->second;
    // The cast keeps the remainder unsigned, and the empty check above rules out division by zero.
    // With 3 clips, a random 7 picks index 1.
    const auto& clip = clips[static_cast<unsigned>(std::rand()) % clips.size()];

    // An explicit group name wins, then the entity's audio source, then the default group.
    std::string group = "DefaultSfx";
    if (!channelGroupName.empty()) {
        GetOrCreateChannelGroup(channelGroupName, 1.0f);
        group = channelGroupName;
    } else if (const Component_AudioSource* source = TryGetComponent<Component_AudioSource>(entity)) {
        group = source->channelGroup;
    }
    PlayClip(clip, group, EntityPosition(entity), BodyVelocity(entity), volume, stopGroupFirst);
}

void AudioManager::PlayClip(const Corvath::AssetPointer<AudioClip>& clipHandle, const std::string& channelGroupName,
                            const Vector3& position, const Vector3& velocity, float volume, bool stopGroupFirst) {
    const AudioClip* clip = clipHandle.GetAsset();
    if (!clip) return;

    // The first free or finished slot; slot 0 when all are playing (its channel plays on, untracked).
    std::size_t slot = 0;
    for (std::size_t i = 0; i < sfxChannels_.size(); ++i) {
        if (sfxChannels_[i].IsEmpty()) {
            slot = i;
            break;
        }
        if (!sfxChannels_[i].IsPlaying()) {
            sfxChannels_[i].Stop();
            slot = i;
            break;
        }
    }

    const Echo::ChannelGroup group = GetOrCreateChannelGroup(channelGroupName, 1.0f);
    // Must come before the new sound starts in this group, or the stop would cut that sound off
    // too.
    if (stopGroupFirst && group.IsPlaying()) group.Stop();

    Echo::Channel& channel = sfxChannels_[slot];
    // Starts paused so that volume and 3D placement are set before anything is heard; the last
    // line of the method lets it run.
    channel = CoreSystem().PlaySound(clip->sound, group, true);
    // For example, volume 1.0, master 0.5 and clip volume 0.8 give 0.4.
    channel.SetVolume(volume * masterVolume_ * clip->volume);
    if (clip->is3D) {
        channel.Set3DAttributes(position, velocity);
        UpdateListener();
    }
    channel.SetPaused(false);
}

std::int32_t AudioManager::CreateEvent(const std::string& path, bool play) {
    AudioEvent e;
    e.description = studio_.GetEvent("event:" + path);
    e.instance = e.description.CreateInstance();
    e.instance.SetProperty(Echo::EventProperty::ScheduleDelay, 0.1f);
    e.instance.Start();
    e.instance.SetPaused(!play);
    events_.push_back(e);
    // The index stays valid until StopAll, since releasing an event leaves its entry in place and
    // no other index shifts.
    return static_cast<std::int32_t>(events_.size() - 1);
}

void AudioManager::LoadSettings(const Json::Value& root) {
    // Without the key the groups already loaded are kept; a key whose value is not an object
    // replaces them with none.
    if (!root.isObject() || !root.isMember("AudioManager")) return;
    const Json::Value& settings = root["AudioManager"];
    sfxGroups_ = SfxGroupsFromJson(settings.isObject() ? settings["allSfx"] : Json::Value());
}

void AudioManager::Update() {
    studio_.Update();
    CoreSystem().Update();
}

// With 3 events, handles 0 to 2 are found, while -1 and 3 give null. The pointer is for immediate
// use: adding an event may move the list's storage.
const AudioEvent* AudioManager::FindEvent(std::int32_t handle) const {
    if (handle < 0 || static_cast<std::size_t>(handle) >= events_.size()) return nullptr;
    return &events_[static_cast<std::size_t>(handle)];
}

void AudioManager::ReleaseEvent(std::int32_t handle) {
    if (const AudioEvent* e = FindEvent(handle)) {
        e->instance.Stop(Echo::StopMode::AllowFadeOut);
        e->instance.Release();
    }
}

void AudioManager::SetEventPaused(std::int32_t handle, bool paused) {
    if (const AudioEvent* e = FindEvent(handle)) e->instance.SetPaused(paused);
}

void AudioManager::SetEventParameter(std::int32_t handle, const std::string& name, float value) {
    const AudioEvent* e = FindEvent(handle);
    if (!e) return;
    Echo::ParameterDescription parameter;
    e->description.GetParameterDescriptionByName(name, &parameter);
    e->instance.SetParameterByID(parameter.id, value, false);
}

void AudioManager::AddParameterRamp(std::int32_t handle, const std::string& name, float from, float to, float duration) {
    // The first ramp after a pause in ramping counts its time from now.
    if (parameterRamps_.empty()) lastRampTime_ = CoreSystem().AudioTime();
    parameterRamps_.push_back({handle, name, from, to, duration, 0.0f});
}

// Each ramp is applied before its time advances, so its first call sets the start value. From 0 to
// 10 over 2 seconds, with calls 0.5 seconds apart, the values are 0, 2.5, 5, 7.5 and 10, and the
// ramp leaves on the fifth call.
void AudioManager::ApplyParameterRamps() {
    const double now = CoreSystem().AudioTime();
    // An audio clock that steps back counts as no time passed, so ramps do not run backwards.
    const float dt = static_cast<float>(std::max(0.0, now - lastRampTime_));
    lastRampTime_ = now;
    auto finished = [&](AudioParameterLerp& ramp) {
        if (!FindEvent(ramp.eventHandle)) return true;
        // A duration of zero or less never reaches the division and goes straight to the end
        // value.
        const float x = ramp.duration > 0.0f ? std::clamp(ramp.elapsed / ramp.duration, 0.0f, 1.0f) : 1.0f;
        SetEventParameter(ramp.eventHandle, ramp.parameterName, ramp.from + x * (ramp.to - ramp.from));
        ramp.elapsed += dt;
        return x >= 1.0f;
    };
    // Remaining ramps keep their order, so when two drive the same parameter, the one added later
    // has the last word.
    parameterRamps_.erase(std::remove_if(parameterRamps_.begin(), parameterRamps_.end(), finished), parameterRamps_.end());
}

// Overwrites each group's own volume instead of scaling it: 0.6 at master 0.5 sets every existing
// group to 0.3. Groups made afterwards start from the volume given at their creation.
void AudioManager::SetVolume(float volume) {
    for (auto& [name, group] : channelGroups_) group.SetVolume(volume * masterVolume_);
    for (AudioEvent& e : events_) e.instance.SetVolume(volume * masterVolume_);
}

void AudioManager::PlayBGM(const Corvath::AssetPointer<AudioClip>& clipHandle) {
    const AudioClip* clip = clipHandle.GetAsset();
    if (!clip) return;
    // Playing inside this group means SetVolume and StopAll affect the music along with the
    // default effects.
    auto it = channelGroups_.find("DefaultSfx");
    bgmChannel_ = CoreSystem().PlaySound(clip->sound, it != channelGroups_.end() ? it->second : Echo::ChannelGroup(), false);
}

void AudioManager::StopBGM() { bgmChannel_.Stop(); }
