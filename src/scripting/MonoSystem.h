#pragma once
#include "ecs/System_Base.h"

// Runs the C# script objects of the Component_Mono entities.
class MonoSystem : public System_Base {};
