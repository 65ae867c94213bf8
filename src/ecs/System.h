#pragma once
// The plain part of every system: the set of entities whose signature matches it.
#include "ecs/EntitySet.h"

namespace ECS {

class System {
public:
    // Kept by SystemManager::OnSignatureChanged and DestroyEntity; walked in ascending id order.
    EntitySet entities;
};

} // namespace ECS
