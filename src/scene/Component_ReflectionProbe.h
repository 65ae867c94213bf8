#pragma once
#include "ecs/ComponentOf.h"

class ReflectionSystem;

// Marks where a reflection probe is baked.
class Component_ReflectionProbe : public ComponentOf<Component_ReflectionProbe, ReflectionSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_ReflectionProbe";
};
