#pragma once
// The layer's private state, shared by the handle classes' sources. Not part of the interface.
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Decoder.h"
#include "platform/audio/EventDescription.h"
#include "platform/audio/EventInstance.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/Listener.h"
#include "platform/audio/System.h"

namespace Echo::detail {

struct SoundData {
    ALuint buffer = 0;
    int sampleRate = 0;
    int channels = 0;
    std::size_t frames = 0;
    bool is3D = false;
    int loopCount = 0; // -1 for ever
    float frequency = 0.0f;
    int priority = 128;
};

struct GroupData {
    std::string name;
    float volume = 1.0f;
    bool ramp = false;
};

// A live channel always holds a voice (source) of a live mixer.
struct ChannelData {
    ALuint source = 0;
    HandleId sound;
    HandleId group;
    float volume = 1.0f;
    float extraGain = 1.0f; // the event's part of the gain
    bool paused = false;
    bool is3D = false;
    int priority = 128;
    std::uint64_t serial = 0; // start order
};

struct ParameterDef {
    std::string name;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f, seekSpeed = 0.0f;
    float gainAtMin = 1.0f, gainAtMax = 1.0f;
};

struct DescriptionData {
    std::string path;
    HandleId sound;
    bool is3D = false;
    bool loop = false;
    float volume = 1.0f;
    float fadeOut = 0.5f;
    std::vector<ParameterDef> parameters;
};

struct BankData {
    std::vector<HandleId> descriptions; // file order
    std::vector<HandleId> sounds;
};

struct ParameterValue {
    float current = 0.0f;
    float target = 0.0f;
};

struct InstanceData {
    HandleId description;
    HandleId channel;
    float volume = 1.0f;
    bool paused = false;
    bool released = false;
    PlaybackState state = PlaybackState::Stopped;
    float fade = 1.0f; // 1 while not fading out
    std::vector<ParameterValue> parameters;
    float properties[static_cast<int>(EventProperty::Count)] = {0, 0, 0, 0, 0, 0};
};

struct State {
    std::mutex mutex;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    OutputKind kind = OutputKind::Device;
    bool silent = false; // no device: a loopback mixer advanced by Update
    int sampleRate = 44100;
    int channels = 2;
    int maxVoices = 256;
    std::uint64_t framesRendered = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastPump;
    std::vector<float> scratch;

    HandleTable<SoundData> sounds;
    HandleTable<GroupData> groups;
    HandleTable<ChannelData> channels_;
    std::vector<ALuint> freeSources;
    int sourcesMade = 0;
    std::uint64_t nextSerial = 0;

    Attributes3D listener;
    float rolloffScale = 1.0f;

    // Event side.
    std::string soundRoot;
    HandleTable<BankData> banks;
    HandleTable<DescriptionData> descriptions;
    HandleTable<InstanceData> instances;
    std::unordered_map<std::string, HandleId> eventsByPath;
    double lastStudioTime = 0.0;

    ~State();
};

// Holds the state's lock with its context current on this thread.
class Lock {
public:
    explicit Lock(State& state);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    std::lock_guard<std::mutex> guard_;
    bool hasContext_;
};

std::shared_ptr<State> OpenState(const OutputConfig& config);
void CloseState(State& state); // under the lock: stops and frees everything

// Runs f(state, item) under the lock when the handle's system lives and its slot is live;
// answers fallback otherwise.
template <class T, class R, class F>
R With(const HandleBase& handle, HandleTable<T> State::*table, R fallback, F&& f) {
    if (handle.IsEmpty()) return fallback;
    const std::shared_ptr<State> state = handle.StateRef().lock();
    if (!state) return fallback;
    Lock lock(*state);
    T* item = ((*state).*table).Get(handle.Id());
    if (!item) return fallback;
    return f(*state, *item);
}

// The same for calls with no answer.
template <class T, class F>
void WithDo(const HandleBase& handle, HandleTable<T> State::*table, F&& f) {
    With(handle, table, 0, [&](State& s, T& item) {
        f(s, item);
        return 0;
    });
}

// Core operations, all under the lock.
HandleId CreateSoundLocked(State& state, DecodedAudio&& audio, std::uint32_t mode);
void ReleaseSoundLocked(State& state, HandleId sound);
HandleId PlayLocked(State& state, HandleId sound, HandleId group, bool paused, float extraGain);
void StopChannelLocked(State& state, HandleId channel);
// Answers whether the channel is still there; frees it when its voice has finished.
bool ChannelAliveLocked(State& state, HandleId channel);
void ApplyGainLocked(State& state, ChannelData& channel);
void SetChannelPausedLocked(State& state, ChannelData& channel, bool paused);
double AudioTimeLocked(const State& state);
void PumpSilentLocked(State& state);
void RenderLoopbackLocked(State& state, float* out, int frames);
void SweepChannelsLocked(State& state);

// Event side, under the lock.
void RefreshInstanceGainLocked(State& state, InstanceData& instance);
void StopInstanceLocked(State& state, InstanceData& instance);
void RemoveInstanceLocked(State& state, HandleId instance);

// Sanitised volume: non-finite answers false, negative reads as 0.
bool SanitiseVolume(float in, float* out);

} // namespace Echo::detail
