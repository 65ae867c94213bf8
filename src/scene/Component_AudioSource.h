#pragma once
#include "scene/ComponentOf.h"

class AudioSystem;

// A sound source.
class Component_AudioSource : public ComponentOf<Component_AudioSource, AudioSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_AudioSource";
};
