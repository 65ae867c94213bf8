#pragma once
// The single owner of the sound system: named channel groups, a pool of sound-effect channels, the
// background-music channel, the event instances scripts address by index, the event-parameter
// ramps and the sound-effect groups of "Settings/EditorSettings.json".
//
// Threads: the instance is made on the main thread before any asset worker starts; the asset
// loaders then reach its sound system from the workers (the system locks itself). Every other
// member is for the main thread only.
// Handles given out (event indices) are checked wherever they come back: an index that names no
// event does nothing.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <json/value.h>

#include "assets/AssetPointer.h"
#include "core/Limits.h"
#include "core/Vector.h"
#include "ecs/Entity.h"
#include "gameplay/AudioClip.h"
#include "platform/audio/StudioSystem.h"

class Component_AudioListener;

struct AudioEvent {
    Echo::EventInstance instance;
    Echo::EventDescription description;
};

// A parameter moving from `from` to `to` over `duration` seconds of audio time.
struct AudioParameterLerp {
    std::int32_t eventHandle = 0;
    std::string parameterName;
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
};

using SfxGroupMap = std::unordered_map<std::string, std::vector<Corvath::AssetPointer<AudioClip>>>;

// "allSfx": an array of {"key": group name, "value": [clip ids]}; the first element of a name wins.
// An id that is not an unsigned 64-bit integer gives an empty handle; elements that are not
// objects with a string "key" are skipped; a "value" that is not an array gives an empty list.
SfxGroupMap SfxGroupsFromJson(const Json::Value& allSfx);

class AudioManager {
public:
    // The instance, made on first use with the default output (the playback device, or silent
    // when there is none) and banks' sounds relative to "Game Assets".
    static AudioManager* GetInstance();
    // Makes the instance with this output when none exists yet; answers the instance.
    static AudioManager* CreateInstance(const Echo::OutputConfig& output, const std::string& soundRoot = "Game Assets");
    // Destroys the instance (the program's last teardown step). Main thread.
    static void DestroyInstance();

    AudioManager(const Echo::OutputConfig& output, const std::string& soundRoot);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Stops every channel group, stops at once and releases every event (emptying the event list,
    // so the next event gets index 0), drops every ramp and stops the background music.
    void StopAll();
    // The group of that name, its volume untouched; otherwise a new group with volume
    // volume * master volume and volume ramping on.
    Echo::ChannelGroup GetOrCreateChannelGroup(const std::string& name, float volume);
    // Sends the listener entity's position (+ (0, 0, 10)), body velocity and the stored
    // orientation to the sound system; nothing without a listener.
    void UpdateListener();
    // Plays a random clip of the sound-effect group at the entity's world position with its body
    // velocity. An unknown or empty group plays nothing.
    void PlaySfxFromGroup(Entity entity, const std::string& sfxGroup, float volume, const std::string& channelGroupName,
                          bool stopGroupFirst);
    // Plays the clip in the named group (made at volume 1.0 when missing) on a channel of the pool.
    // An unbound clip plays nothing.
    void PlayClip(const Corvath::AssetPointer<AudioClip>& clip, const std::string& channelGroupName,
                  const Vector3& position, const Vector3& velocity, float volume, bool stopGroupFirst);
    // Starts a new instance of "event:" + path (paused unless play) and answers its index. A path
    // that names no event still takes an index.
    std::int32_t CreateEvent(const std::string& path, bool play);
    // Replaces the sound-effect groups by "AudioManager"/"allSfx" when the root holds "AudioManager".
    void LoadSettings(const Json::Value& root);
    // The per-frame update: the studio system's, then the core system's.
    void Update();

    // Operations on the event list, each doing nothing for an index that names no event.
    void ReleaseEvent(std::int32_t handle); // stops allowing fade-out, then releases; the entry stays
    void SetEventPaused(std::int32_t handle, bool paused);
    void SetEventParameter(std::int32_t handle, const std::string& name, float value);
    // Appends a ramp with elapsed 0; its time runs from this call.
    void AddParameterRamp(std::int32_t handle, const std::string& name, float from, float to, float duration);
    // Sets each ramp's parameter to from + clamp(elapsed / duration, 0, 1) * (to - from), then
    // advances elapsed by the audio time since the last call. A ramp that has reached its end
    // value, whose duration is not positive (it jumps to the end value), or whose event index
    // names no event, leaves the list.
    void ApplyParameterRamps();
    // Every channel group and every event instance: volume := v * master volume (not stored).
    void SetVolume(float volume);
    // Plays the clip in "DefaultSfx", unpaused and unscaled, as the background music; the music
    // already playing goes on.
    void PlayBGM(const Corvath::AssetPointer<AudioClip>& clip);
    void StopBGM();

    void SetListener(Component_AudioListener* listener) { listener_ = listener; }
    Component_AudioListener* GetListener() const { return listener_; }

    const Echo::StudioSystem& StudioSystem() const { return studio_; }
    const Echo::System& CoreSystem() const { return studio_.GetCoreSystem(); }
    const std::unordered_map<std::string, Echo::ChannelGroup>& ChannelGroups() const { return channelGroups_; }
    const std::array<Echo::Channel, Limits::AudioSfxChannels>& SfxChannels() const { return sfxChannels_; }
    const Echo::Channel& BackgroundMusicChannel() const { return bgmChannel_; }
    const std::vector<AudioEvent>& Events() const { return events_; }
    const std::vector<AudioParameterLerp>& ParameterRamps() const { return parameterRamps_; }
    const SfxGroupMap& SfxGroups() const { return sfxGroups_; }
    float MasterVolume() const { return masterVolume_; }

private:
    const AudioEvent* FindEvent(std::int32_t handle) const;
    Vector3 BodyVelocity(Entity entity) const;

    Echo::StudioSystem studio_;
    std::unordered_map<std::string, Echo::ChannelGroup> channelGroups_;
    std::array<Echo::Channel, Limits::AudioSfxChannels> sfxChannels_;
    Echo::Channel bgmChannel_;
    std::vector<AudioEvent> events_;
    std::vector<AudioParameterLerp> parameterRamps_;
    SfxGroupMap sfxGroups_;
    Component_AudioListener* listener_ = nullptr;
    Vector3 listenerForward_{0.0f, 0.0f, 1.0f};
    Vector3 listenerUp_{0.0f, 1.0f, 0.0f};
    float masterVolume_ = 0.5f;
    double lastRampTime_ = 0.0;
};
