/*
 * Stores a sound's playback defaults, reports them and releases the sound, working through With
 * and WithDo, which take the lock and look up the slot. A stale handle therefore gets the fallback
 * answer or does nothing. The setters only store values: PlayLocked reads them when a channel
 * starts, so channels already playing keep their old ones.
 */
#include "platform/audio/Sound.h"

#include <algorithm>
#include <cmath>

#include "core/Limits.h"
#include "platform/audio/State.h"

namespace Echo {

using detail::SoundData;
using detail::State;

void Sound::SetLoopCount(int count) const {
    detail::WithDo(*this, &State::sounds, [&](State&, SoundData& d) {
        d.loopCount = count < 0 ? -1 : std::min(count, Limits::AudioMaxLoopCount);
    });
}

int Sound::GetLoopCount() const {
    return detail::With(*this, &State::sounds, 0, [](State&, SoundData& d) { return d.loopCount; });
}

void Sound::SetDefaults(float frequency, int priority) const {
    if (!std::isfinite(frequency) || frequency <= 0.0f || priority < 0 || priority > 256) return;
    detail::WithDo(*this, &State::sounds, [&](State&, SoundData& d) {
        d.frequency = frequency;
        d.priority = priority;
    });
}

void Sound::GetDefaults(float* frequency, int* priority) const {
    detail::WithDo(*this, &State::sounds, [&](State&, SoundData& d) {
        if (frequency) *frequency = d.frequency;
        if (priority) *priority = d.priority;
    });
}

float Sound::GetLengthSeconds() const {
    return detail::With(*this, &State::sounds, 0.0f, [](State&, SoundData& d) {
        // One play at the file's own rate: 88200 frames at 44100 Hz give 2 seconds. A frequency
        // set by SetDefaults does not change the answer.
        return static_cast<float>(static_cast<double>(d.frames) / d.sampleRate);
    });
}

bool Sound::Is3D() const {
    return detail::With(*this, &State::sounds, false, [](State&, SoundData& d) { return d.is3D; });
}

void Sound::Release() const {
    // The SoundData reference goes unused because the call removes that very slot.
    detail::WithDo(*this, &State::sounds, [&](State& s, SoundData&) { detail::ReleaseSoundLocked(s, id_); });
}

} // namespace Echo
