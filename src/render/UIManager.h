#pragma once
#include "ecs/System_Base.h"

// Updates and draws the Component_UI widgets.
class UIManager : public System_Base {};
