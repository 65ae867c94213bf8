#pragma once
#include <string>
#include <utility>

#include "scene/Component.h"

// Base of the drawn component types.
class Component_Renderer : public Component {
public:
    explicit Component_Renderer(std::string typeName) : Component(std::move(typeName)) {}
};
