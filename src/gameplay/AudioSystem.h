#pragma once
#include "ecs/System_Base.h"

// Places the listener and the sound sources (Component_AudioListener with Component_AudioSource).
class AudioSystem : public System_Base {};
