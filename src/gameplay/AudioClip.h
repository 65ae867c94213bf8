#pragma once
// The asset of a sound file (".wav", ".mp3", ".ogg", ".oga"): its sound and playback settings.
// The settings come from the sidecar's "data" (AudioIOHandler); destroying a clip releases
// nothing (the sound lives until the sound system is released).
#include <cstdint>

#include "platform/audio/Sound.h"

struct AudioClip {
    bool is3D = false;
    bool isSound = true;        // read and written, plays no part
    std::int32_t loopCount = 0; // -1 for ever, 0 once, n > 0 repeats n times
    std::int32_t priority = 128;
    float frequency = 0.0f;     // 0: the sound's own default frequency and priority
    float volume = 1.0f;        // multiplies the play volume
    Echo::Sound sound;
};
