#pragma once
// A loaded ".bank": a list of event descriptions. The file is our own JSON:
//
//   { "events": [ { "path": "event:/Music/Theme",   // unique, starts with "event:/"
//                   "sound": "Audio/theme.ogg",     // relative to the studio's sound root
//                   "is3D": false, "loop": true,
//                   "volume": 1.0,                  // linear gain
//                   "fadeOut": 0.5,                 // seconds of a stop that allows fading
//                   "parameters": [ { "name": "Intensity", "min": 0, "max": 1, "default": 0,
//                                     "seekSpeed": 2.0,          // units per second; 0 jumps
//                                     "volume": [0.25, 1.0] } ] } ] }  // gain at min and at max
//
// Every key but "path" may be absent (defaults: no sound, 2D, no loop, 1.0, 0.5; a parameter's
// range 0..1, default 0, seek speed 0, gain 1 at both ends).
#include "platform/audio/EventDescription.h"
#include "platform/audio/Handle.h"

namespace Echo {

class Bank : public HandleBase {
public:
    using HandleBase::HandleBase;

    // Copies up to capacity descriptions in file order into out; *count gets the number copied.
    void GetEventList(EventDescription* out, int capacity, int* count) const;
    int GetEventCount() const;
    // Frees the bank's events (stopping their instances) and its sounds.
    void Unload() const;
};

} // namespace Echo
