#pragma once
// A named set of channels sharing a volume. Made by System::CreateChannelGroup.
#include <string>

#include "platform/audio/Handle.h"

namespace Echo {

class ChannelGroup : public HandleBase {
public:
    using HandleBase::HandleBase;

    // Stops every channel in the group.
    void Stop() const;
    // Multiplies the volume of every channel in the group; negative reads as 0, non-finite is ignored.
    void SetVolume(float volume) const;
    float GetVolume() const; // 0 for an empty handle
    // Asks for volume changes to be smoothed; the mixer smooths every gain change already, so
    // this only records the wish.
    void SetVolumeRamp(bool ramp) const;
    bool GetVolumeRamp() const;
    // True when any channel of the group exists.
    bool IsPlaying() const;
    std::string GetName() const;
};

} // namespace Echo
