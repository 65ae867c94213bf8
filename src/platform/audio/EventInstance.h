#pragma once
// One playing copy of an event. Parameters move towards the value set at their seek speed, and
// a fade-out runs over the event's fade time, both advanced by StudioSystem::Update.
#include "platform/audio/EventDescription.h"
#include "platform/audio/Handle.h"

namespace Echo {

enum class StopMode { AllowFadeOut, Immediate };

enum class PlaybackState { Stopped, Playing, Stopping };

// Numbered as the callers store them. ScheduleDelay is kept but the mixer starts events at once.
enum class EventProperty : int { ChannelPriority = 0, ScheduleDelay = 1, ScheduleLookahead = 2, MinimumDistance = 3, MaximumDistance = 4, Cooldown = 5, Count = 6 };

class EventInstance : public HandleBase {
public:
    using HandleBase::HandleBase;

    // Starts from the beginning (restarts a playing instance).
    void Start() const;
    void Stop(StopMode mode) const;
    void SetPaused(bool paused) const;
    bool GetPaused() const;
    // Linear gain of this instance; negative reads as 0, non-finite is ignored.
    void SetVolume(float volume) const;
    float GetVolume() const;
    // Sets a parameter's target, clamped to its range; the current value approaches it at the
    // parameter's seek speed unless ignoreSeekSpeed (or a seek speed of 0) makes it jump.
    void SetParameterByID(ParameterId id, float value, bool ignoreSeekSpeed = false) const;
    void SetParameterByName(const std::string& name, float value, bool ignoreSeekSpeed = false) const;
    // The current (approaching) value; 0 when the id names nothing.
    float GetParameterByID(ParameterId id) const;
    void SetProperty(EventProperty property, float value) const;
    float GetProperty(EventProperty property) const;
    PlaybackState GetPlaybackState() const;
    EventDescription GetDescription() const;
    // Frees the instance once it has stopped (at once when it is stopped already).
    void Release() const;
};

} // namespace Echo
