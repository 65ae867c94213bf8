#pragma once
#include "ecs/Entity.h"

namespace ECS {

// The type-independent face of a component array, through which entity destruction reaches
// every array.
class IComponentArray {
public:
    virtual ~IComponentArray() = default;
    // Removes the entity's component if the array holds one; otherwise nothing.
    virtual void OnEntityDestroyed(Entity entity) = 0;
};

} // namespace ECS
