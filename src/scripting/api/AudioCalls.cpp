// The natives of the C# class Audio, over the audio manager (made on first use). Clips are found by
// their name in the game assets; a name that matches no clip plays nothing. Event handles are
// indices into the manager's event list; one that names no event does nothing. A non-finite
// volume or parameter value makes its call do nothing. No call needs an audio device.
#include <cmath>
#include <initializer_list>

#include <mono/metadata/object.h>

#include "engine/AssetRoots.h"
#include "gameplay/AudioManager.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

AudioManager& Audio() { return *AudioManager::GetInstance(); }

Corvath::AssetPointer<AudioClip> ClipNamed(MonoString* name) { return Corvath::AssetPointer<AudioClip>(FromMonoString(name)); }

bool AllFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The clip at the origin, at full play volume, in "DefaultSfx".
void Internal_AudioPlay1Shot(MonoString* clip) { Audio().PlayClip(ClipNamed(clip), "DefaultSfx", {}, {}, 1.0f, false); }

// A random clip of the sound-effect group at the entity, in the named channel group (or the
// entity's source's, or "DefaultSfx").
void Internal_AudioPlay3DSfx(Entity entity, MonoString* soundGroup, float volume, MonoString* channelGroup,
                             MonoBoolean stopGroupFirst) {
    if (!AllFinite({volume})) return;
    Audio().PlaySfxFromGroup(entity, FromMonoString(soundGroup), volume, FromMonoString(channelGroup),
                             (stopGroupFirst & 1) != 0);
}

// A new instance of "event:" + path, paused unless play; answers its handle (taken even when the
// path names no event).
std::int32_t Internal_AudioCreateEvent(MonoString* path, MonoBoolean play) {
    return Audio().CreateEvent(FromMonoString(path), (play & 1) != 0);
}

void Internal_AudioReleaseEvent(std::int32_t handle) { Audio().ReleaseEvent(handle); }
void Internal_AudioPlayEvent(std::int32_t handle) { Audio().SetEventPaused(handle, false); }
void Internal_AudioPauseEvent(std::int32_t handle) { Audio().SetEventPaused(handle, true); }

// An unknown parameter name does nothing.
void Internal_AudioSetEventParam(std::int32_t handle, MonoString* name, float value) {
    if (AllFinite({value})) Audio().SetEventParameter(handle, FromMonoString(name), value);
}

// Moves the parameter from `from` to `to` over `seconds` of audio time, starting now.
void Internal_AudioSetEventParamLerp(std::int32_t handle, MonoString* name, float from, float to, float seconds) {
    if (AllFinite({from, to, seconds})) Audio().AddParameterRamp(handle, FromMonoString(name), from, to, seconds);
}

void Internal_AudioStopAllChannel() { Audio().StopAll(); }

// Every existing channel group and event: volume * master volume; nothing is stored.
void Internal_AudioSetVolume(float volume) {
    if (AllFinite({volume})) Audio().SetVolume(volume);
}

void Internal_AudioPlayBGM(MonoString* clip) { Audio().PlayBGM(ClipNamed(clip)); }
void Internal_AudioStopBGM() { Audio().StopBGM(); }

} // namespace

void RegisterAudioCalls() {
    WithScriptClass("Audio", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_AudioPlay1Shot);
        ENGINE_NATIVE(c, Internal_AudioPlay3DSfx);
        ENGINE_NATIVE(c, Internal_AudioCreateEvent);
        ENGINE_NATIVE(c, Internal_AudioReleaseEvent);
        ENGINE_NATIVE(c, Internal_AudioPlayEvent);
        ENGINE_NATIVE(c, Internal_AudioPauseEvent);
        ENGINE_NATIVE(c, Internal_AudioSetEventParam);
        ENGINE_NATIVE(c, Internal_AudioSetEventParamLerp);
        ENGINE_NATIVE(c, Internal_AudioStopAllChannel);
        ENGINE_NATIVE(c, Internal_AudioSetVolume);
        ENGINE_NATIVE(c, Internal_AudioPlayBGM);
        ENGINE_NATIVE(c, Internal_AudioStopBGM);
    });
}
