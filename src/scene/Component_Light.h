#pragma once
#include "scene/ComponentOf.h"

class Component_Transform;
class LightManager;

// The values of one point or spot light.
class Component_Light : public ComponentOf<Component_Light, LightManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Light";

    // Stores the owner and caches its transform.
    void SetEntity(Entity entity) override;
    // Sets the light's bit in LightManager to true, whatever isActive holds.
    void PushActive() override;

    Component_Transform* transform = nullptr;
};
