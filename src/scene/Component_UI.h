#pragma once
#include "scene/ComponentOf.h"

class UIManager;

// A UI widget set.
class Component_UI : public ComponentOf<Component_UI, UIManager> {
public:
    static constexpr const char* TypeNameValue = "Component_UI";
};
