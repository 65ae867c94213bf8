/*
 * Plays events by joining a description's settings to one channel at a time. Start creates the
 * channel, and the volume and parameter setters store their value and call
 * RefreshInstanceGainLocked, which recomputes the whole gain product. StopInstanceLocked resets
 * channel, state and fade together for Start, an immediate Stop and GetPlaybackState.
 */
#include "platform/audio/EventInstance.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/State.h"

namespace Echo {

using detail::InstanceData;
using detail::State;

namespace detail {

// Without a channel this does nothing, so values set while stopped are first applied by the call
// in Start. It reads each parameter's current value, not its target.
void RefreshInstanceGainLocked(State& s, InstanceData& inst) {
    ChannelData* channel = s.channels_.Get(inst.channel);
    const DescriptionData* desc = s.descriptions.Get(inst.description);
    if (!channel || !desc) return;
    float gain = desc->volume * inst.volume * inst.fade;
    for (std::size_t i = 0; i < desc->parameters.size(); ++i) {
        const ParameterDef& p = desc->parameters[i];
        const float range = p.maximum - p.minimum;
        // An empty range would divide by zero, so it uses the gain at the minimum.
        const float x = range > 0 ? (inst.parameters[i].current - p.minimum) / range : 0.0f;
        // With range 0 to 1, end gains 0.25 and 1.0 and a current value of 0.5, the factor is
        // 0.625.
        gain *= p.gainAtMin + x * (p.gainAtMax - p.gainAtMin);
    }
    // Kept apart from the channel's own volume, so Channel::SetVolume and the instance do not
    // overwrite each other.
    channel->extraGain = gain;
    ApplyGainLocked(s, *channel);
}

void StopInstanceLocked(State& s, InstanceData& inst) {
    StopChannelLocked(s, inst.channel);
    inst.channel = {};
    inst.state = PlaybackState::Stopped;
    // Without this reset, an instance stopped partway through a fade would start again at the
    // reduced gain.
    inst.fade = 1.0f;
}

void RemoveInstanceLocked(State& s, HandleId id) {
    // The channel is stopped first because its handle is lost with the instance.
    if (InstanceData* inst = s.instances.Get(id)) StopChannelLocked(s, inst->channel);
    s.instances.Remove(id);
}

} // namespace detail

namespace {

// The parameter index an id names on this instance's description, or -1.
int ParameterIndex(const InstanceData& inst, ParameterId id) {
    // Ids of another description, or of an earlier one in the same slot, fail the first two tests.
    // Index 0 is refused before the unsigned subtraction could wrap; with three parameters, 1 to 3
    // give 0 to 2.
    if (id.description != inst.description.index + 1 || id.generation != inst.description.generation ||
        id.index == 0 || id.index > inst.parameters.size())
        return -1;
    return static_cast<int>(id.index - 1);
}

void SetParameter(State& s, InstanceData& inst, int index, float value, bool ignoreSeekSpeed) {
    // The -1 from ParameterIndex ends here, so an id that does not fit is ignored.
    if (index < 0 || !std::isfinite(value)) return;
    const detail::ParameterDef& p = s.descriptions.Get(inst.description)->parameters[static_cast<std::size_t>(index)];
    detail::ParameterValue& v = inst.parameters[static_cast<std::size_t>(index)];
    v.target = std::clamp(value, p.minimum, p.maximum);
    // With a seek speed above 0 only the target changes here, unless the caller asks to skip
    // seeking.
    if (ignoreSeekSpeed || p.seekSpeed <= 0.0f) v.current = v.target;
    detail::RefreshInstanceGainLocked(s, inst);
}

} // namespace

void EventInstance::Start() const {
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        const detail::DescriptionData* desc = s.descriptions.Get(inst.description);
        if (!desc) return;
        // Ends an earlier run first; otherwise its channel would play on with no handle left to
        // stop it.
        detail::StopInstanceLocked(s, inst);
        // Passing the paused flag lets an instance paused before Start begin paused.
        inst.channel = detail::PlayLocked(s, desc->sound, {}, inst.paused, 0.0f);
        // Set without checking what PlayLocked returned; GetPlaybackState turns it to Stopped when
        // the channel is not alive.
        inst.state = PlaybackState::Playing;
        // Has to follow the channel assignment, since the refresh returns early without a channel.
        detail::RefreshInstanceGainLocked(s, inst);
    });
}

void EventInstance::Stop(StopMode mode) const {
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        if (inst.state == PlaybackState::Stopped) return;
        // A stop that allows fading only marks the state, and this call leaves the channel
        // playing.
        if (mode == StopMode::Immediate) detail::StopInstanceLocked(s, inst);
        else inst.state = PlaybackState::Stopping;
    });
}

void EventInstance::SetPaused(bool paused) const {
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        // Stored even when there is no channel, for the next Start.
        inst.paused = paused;
        if (detail::ChannelData* c = s.channels_.Get(inst.channel)) detail::SetChannelPausedLocked(s, *c, paused);
    });
}

bool EventInstance::GetPaused() const {
    return detail::With(*this, &State::instances, false, [](State&, InstanceData& inst) { return inst.paused; });
}

void EventInstance::SetVolume(float volume) const {
    float v = 0.0f;
    if (!detail::SanitiseVolume(volume, &v)) return;
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        inst.volume = v;
        detail::RefreshInstanceGainLocked(s, inst);
    });
}

float EventInstance::GetVolume() const {
    return detail::With(*this, &State::instances, 0.0f, [](State&, InstanceData& inst) { return inst.volume; });
}

void EventInstance::SetParameterByID(ParameterId id, float value, bool ignoreSeekSpeed) const {
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        SetParameter(s, inst, ParameterIndex(inst, id), value, ignoreSeekSpeed);
    });
}

void EventInstance::SetParameterByName(const std::string& name, float value, bool ignoreSeekSpeed) const {
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        const auto& params = s.descriptions.Get(inst.description)->parameters;
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].name == name) SetParameter(s, inst, static_cast<int>(i), value, ignoreSeekSpeed);
    });
}

float EventInstance::GetParameterByID(ParameterId id) const {
    return detail::With(*this, &State::instances, 0.0f, [&](State&, InstanceData& inst) {
        // The answer is the current value, which can differ from a target still being approached;
        // an id that does not fit gives 0.
        const int index = ParameterIndex(inst, id);
        return index < 0 ? 0.0f : inst.parameters[static_cast<std::size_t>(index)].current;
    });
}

void EventInstance::SetProperty(EventProperty property, float value) const {
    const int index = static_cast<int>(property);
    if (index < 0 || index >= static_cast<int>(EventProperty::Count) || !std::isfinite(value)) return;
    detail::WithDo(*this, &State::instances, [&](State&, InstanceData& inst) { inst.properties[index] = value; });
}

float EventInstance::GetProperty(EventProperty property) const {
    const int index = static_cast<int>(property);
    if (index < 0 || index >= static_cast<int>(EventProperty::Count)) return 0.0f;
    return detail::With(*this, &State::instances, 0.0f, [&](State&, InstanceData& inst) { return inst.properties[index]; });
}

PlaybackState EventInstance::GetPlaybackState() const {
    return detail::With(*this, &State::instances, PlaybackState::Stopped, [&](State& s, InstanceData& inst) {
        // This query also changes state: it notices that the channel has ended and resets the
        // instance.
        if (inst.state != PlaybackState::Stopped && !detail::ChannelAliveLocked(s, inst.channel))
            detail::StopInstanceLocked(s, inst);
        return inst.state;
    });
}

EventDescription EventInstance::GetDescription() const {
    return detail::With(*this, &State::instances, EventDescription(),
                        [&](State&, InstanceData& inst) { return EventDescription(state_, inst.description); });
}

void EventInstance::Release() const {
    detail::WithDo(*this, &State::instances, [&](State& s, InstanceData& inst) {
        inst.released = true;
        // An instance that is playing or stopping keeps its entry and only carries the flag.
        // Removal comes last because inst is no longer valid after it.
        if (inst.state == PlaybackState::Stopped) detail::RemoveInstanceLocked(s, id_);
    });
}

} // namespace Echo
