#pragma once
// The plain part of every system: the set of entities whose signature matches it, and the one walk
// over them that survives entities created and destroyed under it.
#include <vector>

#include "ecs/EntityRef.h"
#include "ecs/EntitySet.h"

namespace ECS {

class System {
public:
    // Kept by SystemManager::OnSignatureChanged and DestroyEntity; walked in ascending id order.
    EntitySet entities;

    // visit(entity) for each member at the call, in ascending id order, that is still the same
    // living member when its turn comes. The visit may do anything (call scripts, create and
    // destroy entities, reload the map, walk this system again): entities created meanwhile wait
    // for the next walk; those destroyed meanwhile, and ids reused since, are skipped.
    template <class Visit>
    void WalkMembers(Visit&& visit) {
        ForEachStillLiving(entities, walk_, [&](Entity e) {
            if (entities.contains(e)) visit(e);
        });
    }

private:
    std::vector<EntityRef> walk_;  // storage reused between walks
};

} // namespace ECS
