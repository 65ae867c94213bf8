#pragma once
#include "ecs/System_Base.h"

// Plays the sprite animations of entities with a Component_Animator and a Component_ModelRenderer.
class AnimatorSystem : public System_Base {};
