/*
 * Implements the core sound system as a thin layer over a shared State: a method checks that the
 * state exists, takes its lock and then works on it directly or through the detail functions
 * ending in Locked. Sounds, channels and groups are handed out as handles made of the state and an
 * id. OpenAL is called directly just for the 3D settings and the listener, and only when the state
 * has a context.
 */
#include "platform/audio/System.h"

#include <cmath>

#include "platform/audio/State.h"

namespace Echo {

using detail::Lock;
using detail::State;

System System::Create(const OutputConfig& config) { return System(detail::OpenState(config)); }

bool System::HasDevice() const {
    if (!state_) return false;
    Lock lock(*state_);
    // The kind alone is not enough, since a system asked for a device may be running silent.
    return state_->device && state_->kind == OutputKind::Device && !state_->silent;
}

Sound System::CreateSound(const std::string& path, std::uint32_t mode, std::string* error) const {
    if (!state_) {
        if (error) *error = "no sound system";
        return {};
    }
    // Decoded before the lock is taken, so a long file does not block other threads' calls.
    DecodedAudio audio = DecodeFile(path, (mode & Mode3D) != 0);
    if (!audio.Ok()) {
        if (error) *error = audio.error;
        return {};
    }
    Lock lock(*state_);
    return Sound(state_, detail::CreateSoundLocked(*state_, std::move(audio), mode));
}

Channel System::PlaySound(const Sound& sound, const ChannelGroup& group, bool paused) const {
    // Ids mean something only within their own state, so a sound from another or a destroyed
    // system is refused.
    if (!state_ || sound.StateRef().lock() != state_) return {};
    Lock lock(*state_);
    // A group of another system is not an error; the channel then plays without a group.
    const HandleId group_id = group.StateRef().lock() == state_ ? group.Id() : HandleId{};
    const HandleId id = detail::PlayLocked(*state_, sound.Id(), group_id, paused, 1.0f);
    return id.IsEmpty() ? Channel() : Channel(state_, id);
}

ChannelGroup System::CreateChannelGroup(const std::string& name) const {
    if (!state_) return {};
    Lock lock(*state_);
    detail::GroupData g;
    g.name = name;
    return ChannelGroup(state_, state_->groups.Insert(std::move(g)));
}

void System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) const {
    // One bad value rejects the whole call. distanceFactor must be above 0 because it scales the
    // speed of sound, which OpenAL requires to be positive.
    if (!state_ || !std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) ||
        dopplerScale < 0 || distanceFactor <= 0 || rolloffScale < 0)
        return;
    Lock lock(*state_);
    State& s = *state_;
    // Roll-off is a property of each source, so it is stored and also applied to the live 3D
    // channels below; the Doppler factor and speed of sound apply to the whole context.
    s.rolloffScale = rolloffScale;
    if (!s.context) return;
    alDopplerFactor(dopplerScale);
    // 343.3 metres per second converted to world units: at 100 units per metre this is 34330.
    alSpeedOfSound(343.3f * distanceFactor);
    s.channels_.ForEach([&](HandleId, detail::ChannelData& c) {
        if (c.is3D) alSourcef(c.source, AL_ROLLOFF_FACTOR, rolloffScale);
    });
}

void System::SetListenerAttributes(const Attributes3D& a) const {
    if (!state_ || !IsFinite(a.position) || !IsFinite(a.velocity) || !IsFinite(a.forward) || !IsFinite(a.up)) return;
    Lock lock(*state_);
    // Stored before the context check, so GetListenerAttributes answers correctly without one.
    state_->listener = a;
    if (!state_->context) return;
    const Vector3 p = ToOpenAL(a.position), v = ToOpenAL(a.velocity), f = ToOpenAL(a.forward), u = ToOpenAL(a.up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListener3f(AL_VELOCITY, v.x, v.y, v.z);
    // OpenAL expects the forward vector first, then up.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

Attributes3D System::GetListenerAttributes() const {
    if (!state_) return {};
    Lock lock(*state_);
    return state_->listener;
}

void System::Update() const {
    if (!state_) return;
    Lock lock(*state_);
    // Mixing comes before the sweep, so sounds that end within the mixed time are cleared in the
    // same call.
    if (state_->silent) detail::PumpSilentLocked(*state_);
    detail::SweepChannelsLocked(*state_);
}

void System::RenderLoopback(float* out, int frames) const {
    if (!state_ || !out) return;
    Lock lock(*state_);
    detail::RenderLoopbackLocked(*state_, out, frames);
}

int System::OutputSampleRate() const {
    if (!state_) return 0;
    Lock lock(*state_);
    return state_->sampleRate;
}

int System::OutputChannels() const {
    if (!state_) return 0;
    Lock lock(*state_);
    return state_->channels;
}

double System::AudioTime() const {
    if (!state_) return 0.0;
    Lock lock(*state_);
    return detail::AudioTimeLocked(*state_);
}

int System::PlayingChannels() const {
    if (!state_) return 0;
    Lock lock(*state_);
    // Without this sweep, channels that have finished since the last Update would still be
    // counted.
    detail::SweepChannelsLocked(*state_);
    return static_cast<int>(state_->channels_.Size());
}

void System::Release() {
    if (!state_) return;
    {
        // The inner scope unlocks before the reset below, which may destroy the state together
        // with its mutex.
        Lock lock(*state_);
        detail::CloseState(*state_);
    }
    state_.reset();
}

} // namespace Echo
