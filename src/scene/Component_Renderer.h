#pragma once
#include "ecs/Component.h"

// Base of the drawn component types.
class Component_Renderer : public Component {
public:
    explicit Component_Renderer(InternedName typeName) : Component(typeName) {}

    // RenderManager draws the renderer only while this is set; nothing in the engine clears it.
    bool enabled = true;
};
