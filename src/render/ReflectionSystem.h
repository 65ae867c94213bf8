#pragma once
#include "ecs/System_Base.h"

// Bakes the reflection probes of the Component_ReflectionProbe entities.
class ReflectionSystem : public System_Base {};
