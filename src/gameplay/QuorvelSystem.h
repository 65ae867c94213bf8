#pragma once
#include "ecs/System_Base.h"

// Runs the scripted sequences (Component_Quorvel).
class QuorvelSystem : public System_Base {};
