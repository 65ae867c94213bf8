#pragma once
#include "ecs/System_Base.h"

// Updates and draws the Component_UI widgets.
class UIManager : public System_Base {
public:
    // The first UI layer (into UILayerTargets[0]), the second (into UILayerTargets[1]).
    void DrawLayer1();
    void DrawLayer2();
    // The widgets over the bound target.
    void DrawWidgets();
};
