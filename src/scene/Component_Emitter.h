#pragma once
#include "scene/ComponentOf.h"

class ParticleSystem;

// A particle emitter.
class Component_Emitter : public ComponentOf<Component_Emitter, ParticleSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_Emitter";
};
