/*
 * Applies volume, stops and playing queries to a set of channels. Membership is read from the
 * group id in each ChannelData, so the methods that act on members walk the whole channel table
 * and compare ids.
 */
#include "platform/audio/ChannelGroup.h"

#include "platform/audio/State.h"

namespace Echo {

using detail::GroupData;
using detail::State;

void ChannelGroup::Stop() const {
    detail::WithDo(*this, &State::groups, [&](State& s, GroupData&) {
        for (HandleId id : s.channels_.Ids())
            if (s.channels_.Get(id)->group == id_) detail::StopChannelLocked(s, id);
    });
}

void ChannelGroup::SetVolume(float volume) const {
    float v = 0.0f;
    if (!detail::SanitiseVolume(volume, &v)) return;
    detail::WithDo(*this, &State::groups, [&](State& s, GroupData& g) {
        // The group's volume has to be stored before the walk: ApplyGainLocked gets only the state
        // and the channel, so it would otherwise work with the old value.
        g.volume = v;
        s.channels_.ForEach([&](HandleId, detail::ChannelData& c) {
            if (c.group == id_) detail::ApplyGainLocked(s, c);
        });
    });
}

float ChannelGroup::GetVolume() const {
    return detail::With(*this, &State::groups, 0.0f, [](State&, GroupData& g) { return g.volume; });
}

void ChannelGroup::SetVolumeRamp(bool ramp) const {
    detail::WithDo(*this, &State::groups, [&](State&, GroupData& g) { g.ramp = ramp; });
}

bool ChannelGroup::GetVolumeRamp() const {
    return detail::With(*this, &State::groups, false, [](State&, GroupData& g) { return g.ramp; });
}

bool ChannelGroup::IsPlaying() const {
    return detail::With(*this, &State::groups, false, [&](State& s, GroupData&) {
        bool any = false;
        // The walk goes on after a hit, so ChannelAliveLocked is called for every channel of the
        // group.
        for (HandleId id : s.channels_.Ids())
            if (s.channels_.Get(id)->group == id_ && detail::ChannelAliveLocked(s, id)) any = true;
        return any;
    });
}

std::string ChannelGroup::GetName() const {
    return detail::With(*this, &State::groups, std::string(), [](State&, GroupData& g) { return g.name; });
}

} // namespace Echo
