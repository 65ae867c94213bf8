#pragma once
// The core sound system: sounds, channels, channel groups and the listener, mixed by OpenAL Soft.
//
// Output is the default playback device, or, when there is none, a silent mixer that the
// system advances itself in Update by the time that passed (sounds still end and loop on
// time); OutputKind::Loopback renders only on request (RenderLoopback), for offline tests and
// measurements. Every member is safe to call from any thread; decoding happens outside the lock.
// Releasing the system (or destroying the last System object made by Create) stops everything;
// handles made by it then do nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Vector.h"
#include "platform/audio/Channel.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/Listener.h"
#include "platform/audio/Sound.h"

namespace Echo {

enum class OutputKind {
    Device,   // the default playback device, else silent
    Loopback, // rendered only by RenderLoopback
};

struct OutputConfig {
    OutputKind kind = OutputKind::Device;
    int sampleRate = 44100; // loopback only
    int channels = 2;       // loopback only: 1 or 2
    int maxVoices = 256;    // at most Limits::AudioMaxVoices
};

class System {
public:
    System() = default; // empty: every call does nothing

    static System Create(const OutputConfig& config = {});

    bool IsEmpty() const { return state_ == nullptr; }
    // True when the output is a real device (false when silent or loopback).
    bool HasDevice() const;

    // Decodes the file now (on the calling thread) and keeps it. Empty on failure, with the
    // reason in *error when given.
    Sound CreateSound(const std::string& path, std::uint32_t mode, std::string* error = nullptr) const;
    // Starts the sound on a new channel in the group (the master level when the group is empty).
    // An empty or stale sound gives an empty channel. When every voice is busy the least
    // important channel (highest priority value, then the oldest) gives up its voice.
    Channel PlaySound(const Sound& sound, const ChannelGroup& group, bool paused) const;
    ChannelGroup CreateChannelGroup(const std::string& name) const;

    // Doppler scale, units per metre (scales the speed of sound), roll-off scale of 3D channels.
    // 3D channels are attenuated by inverse distance, full up to 1 unit and no further past 10000.
    void Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) const;
    void SetListenerAttributes(const Attributes3D& attributes) const;
    Attributes3D GetListenerAttributes() const;

    // Frees the voices of finished channels; without a device, first mixes the time that passed.
    void Update() const;

    // Loopback output only: mixes frames of interleaved float samples (channels of the config)
    // into out and advances the audio clock. Does nothing for other outputs.
    void RenderLoopback(float* out, int frames) const;
    int OutputSampleRate() const;
    int OutputChannels() const;
    // Seconds of audio mixed so far (wall time for a device).
    double AudioTime() const;

    // Number of live channels.
    int PlayingChannels() const;

    void Release();

    std::weak_ptr<detail::State> StateRef() const { return state_; }

private:
    explicit System(std::shared_ptr<detail::State> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::State> state_;
    friend class StudioSystem;
};

} // namespace Echo
