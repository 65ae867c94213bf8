/*
 * Controls one playing channel through its handle. Each method passes a lambda to the detail
 * helpers, which look the channel up in State::channels_; the getters also give the answer for a
 * handle that finds none. A volume is stored on the channel and then applied by ApplyGainLocked,
 * while a position goes straight to the OpenAL source.
 */
#include "platform/audio/Channel.h"

#include "platform/audio/ChannelGroup.h"
#include "platform/audio/State.h"

namespace Echo {

using detail::ChannelData;
using detail::State;

void Channel::Stop() const {
    detail::WithDo(*this, &State::channels_, [&](State& s, ChannelData&) { detail::StopChannelLocked(s, id_); });
}

void Channel::SetPaused(bool paused) const {
    detail::WithDo(*this, &State::channels_, [&](State& s, ChannelData& c) { detail::SetChannelPausedLocked(s, c, paused); });
}

bool Channel::GetPaused() const {
    return detail::With(*this, &State::channels_, false, [](State&, ChannelData& c) { return c.paused; });
}

void Channel::SetVolume(float volume) const {
    float v = 0.0f;
    if (!detail::SanitiseVolume(volume, &v)) return;
    detail::WithDo(*this, &State::channels_, [&](State& s, ChannelData& c) {
        c.volume = v;
        detail::ApplyGainLocked(s, c);
    });
}

float Channel::GetVolume() const {
    return detail::With(*this, &State::channels_, 0.0f, [](State&, ChannelData& c) { return c.volume; });
}

void Channel::Set3DAttributes(const Vector3& position, const Vector3& velocity) const {
    // One NaN or infinite component drops the whole call, so position and velocity change together
    // or not at all.
    if (!IsFinite(position) || !IsFinite(velocity)) return;
    detail::WithDo(*this, &State::channels_, [&](State&, ChannelData& c) {
        if (!c.is3D) return;
        const Vector3 p = ToOpenAL(position), v = ToOpenAL(velocity);
        alSource3f(c.source, AL_POSITION, p.x, p.y, p.z);
        alSource3f(c.source, AL_VELOCITY, v.x, v.y, v.z);
    });
}

bool Channel::IsPlaying() const {
    // Finding the entry is not enough: ChannelAliveLocked decides whether the channel still counts
    // as playing.
    return detail::With(*this, &State::channels_, false,
                        [&](State& s, ChannelData&) { return detail::ChannelAliveLocked(s, id_); });
}

ChannelGroup Channel::GetChannelGroup() const {
    return detail::With(*this, &State::channels_, ChannelGroup(), [&](State&, ChannelData& c) {
        // A channel without a group gives an empty handle.
        return c.group.IsEmpty() ? ChannelGroup() : ChannelGroup(state_, c.group);
    });
}

} // namespace Echo
