#pragma once
// One playing instance of a sound. A channel lives until it is stopped or its sound ends;
// from then on its handle is stale and IsPlaying answers false.
#include "core/Vector.h"
#include "platform/audio/Handle.h"

namespace Echo {

class ChannelGroup;

class Channel : public HandleBase {
public:
    using HandleBase::HandleBase;

    void Stop() const;
    void SetPaused(bool paused) const;
    bool GetPaused() const;
    // Linear gain, multiplied by the group's; negative reads as 0, non-finite is ignored.
    void SetVolume(float volume) const;
    float GetVolume() const;
    // Position and velocity (units, units per second) in the frame of Listener.h; 2D channels keep them unused.
    void Set3DAttributes(const Vector3& position, const Vector3& velocity) const;
    // True while the channel exists, paused or not.
    bool IsPlaying() const;
    ChannelGroup GetChannelGroup() const;
};

} // namespace Echo
