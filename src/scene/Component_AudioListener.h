#pragma once
#include "ecs/ComponentOf.h"

class AudioSystem;

// The listener of 3D sound.
class Component_AudioListener : public ComponentOf<Component_AudioListener, AudioSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_AudioListener";
};
