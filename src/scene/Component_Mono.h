#pragma once
#include "scene/ComponentOf.h"

class MonoSystem;

// The C# script objects of its entity.
class Component_Mono : public ComponentOf<Component_Mono, MonoSystem> {
public:
    static constexpr const char* TypeNameValue = " Component_Mono";
};
