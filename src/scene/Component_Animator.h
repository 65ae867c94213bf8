#pragma once
#include "scene/ComponentOf.h"

class AnimatorSystem;

// Sprite animation driven by an animation state diagram.
class Component_Animator : public ComponentOf<Component_Animator, AnimatorSystem> {
public:
    static constexpr const char* TypeNameValue = " Component_Animator";
};
