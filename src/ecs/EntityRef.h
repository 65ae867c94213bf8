#pragma once
// A versioned reference to an entity: its id and the generation the id had when the reference was
// taken. Ids are reused once freed; a reference tells whether its id still names the same living
// entity, so code that keeps an id across a call that may destroy and create entities (a script,
// a removal callback, a map reload) never acts on the entity that reused the id.
#include <cstdint>
#include <vector>

#include "ecs/Entity.h"

struct EntityRef {
    Entity id = NoEntity;
    std::uint32_t generation = 0;

    // The reference to the entity as it is now (for an id that is not living, one that never lives).
    static EntityRef To(Entity entity);
    // True while the id still names the entity the reference was taken to.
    bool IsLiving() const;
};

// visit(entity) for each entity of the list as it is at the call, in list order, while it is still
// the entity it was at the call: the visit may create and destroy entities. `storage` is reused
// between calls; a walk started inside a visit takes storage of its own.
template <class Entities, class Visit>
void ForEachStillLiving(const Entities& entities, std::vector<EntityRef>& storage, Visit&& visit) {
    std::vector<EntityRef> walk;
    walk.swap(storage);
    walk.clear();
    for (const Entity e : entities) walk.push_back(EntityRef::To(e));
    for (const EntityRef& ref : walk)
        if (ref.IsLiving()) visit(ref.id);
    storage.swap(walk);
}
