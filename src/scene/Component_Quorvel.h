#pragma once
#include "scene/ComponentOf.h"

class QuorvelSystem;

// A scripted sequence driven by a sequence diagram.
class Component_Quorvel : public ComponentOf<Component_Quorvel, QuorvelSystem> {
public:
    static constexpr const char* TypeNameValue = " Component_Quorvel";
};
