#pragma once
// Script calls made from inside a runtime held by a component (a clip invoke, a sequence state):
// the call may destroy the entity, reload the map, move components in their array or rebuild the
// runtime. A ticket taken before the call tells afterwards whether the runtime is still the one the
// caller was working on; when it is not, the caller touches nothing of it again.
#include <cstdint>

#include "ecs/ECS.h"
#include "ecs/EntityRef.h"
#include "gameplay/RuntimeIdentity.h"

struct RuntimeCallTicket {
    Entity owner;
    EntityRef ownerRef;
    std::uint64_t identity;
};

inline RuntimeCallTicket TicketBeforeCall(Entity owner, const RuntimeIdentity& identity) {
    return RuntimeCallTicket{owner, EntityRef::To(owner), identity.Value()};
}

// True when the runtime still has the ticket's identity and, for an owned runtime, its owner is the
// same living entity and that entity's ComponentT holds this very runtime. A runtime no entity holds
// (owner NoEntity) lives where its caller keeps it.
template <class ComponentT, class Runtime>
bool SurvivedCall(const Runtime& runtime, const RuntimeIdentity& identity, const RuntimeCallTicket& ticket) {
    if (identity.Value() != ticket.identity) return false;
    if (ticket.owner == NoEntity) return true;
    if (!ticket.ownerRef.IsLiving()) return false;
    const ComponentT* component = TryGetComponent<ComponentT>(ticket.owner);
    return component && &component->runtime == &runtime;
}
