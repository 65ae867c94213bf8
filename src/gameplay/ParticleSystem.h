#pragma once
#include "ecs/System_Base.h"

// Runs the particle emitters (Component_Emitter).
class ParticleSystem : public System_Base {};
