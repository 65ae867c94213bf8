#pragma once
// A decoded sound, ready to play on channels. Made by System::CreateSound.
#include <cstdint>

#include "platform/audio/Handle.h"

namespace Echo {

// Creation flags; combine with |.
enum SoundMode : std::uint32_t {
    ModeDefault = 0,
    ModeLoopOff = 1u << 0,    // play once (unless a loop count is set)
    ModeLoopNormal = 1u << 1, // loop for ever
    Mode2D = 1u << 2,         // heard as is, never positioned
    Mode3D = 1u << 3,         // positioned and attenuated by distance; decoded to mono
};

class Sound : public HandleBase {
public:
    using HandleBase::HandleBase;

    // How many times a channel repeats the sound after its first play: 0 plays once, -1 for ever,
    // n > 0 plays n + 1 times (clamped to Limits::AudioMaxLoopCount). Affects channels started later.
    void SetLoopCount(int count) const;
    int GetLoopCount() const; // 0 for an empty handle

    // Default playback frequency in Hz (the file's rate unless set; playing faster or slower
    // changes pitch) and priority (0 most important, 256 least; 128 unless set). Values that are
    // not finite and positive, or priorities outside 0..256, are ignored.
    void SetDefaults(float frequency, int priority) const;
    // Leaves both untouched for an empty handle.
    void GetDefaults(float* frequency, int* priority) const;

    float GetLengthSeconds() const; // one play, 0 for an empty handle
    bool Is3D() const;

    // Stops the channels playing it and frees it; the handle and its copies become stale.
    void Release() const;
};

} // namespace Echo
