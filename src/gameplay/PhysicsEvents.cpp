// The events of the physics step: trigger contacts entering, staying and exiting, the contacts
// a collider clears, and the delivery of the step's events to the scripts.
#include "gameplay/PhysicsEvents.h"

#include <algorithm>

#include "ecs/ECS.h"

namespace physics_step {

void RecordTriggerPair(PhysicsManager& physics, Component_Collider& a, Kind kindA, Component_Collider& b, Kind kindB,
                       bool overlap) {
    Component_Collider::PartnerSet& aPartners = a.partners[kindB];
    if (overlap) {
        if (aPartners.count(b.owner) != 0) {
            physics.stayEvents.Emplace(a.owner, b.owner);
        } else {
            aPartners.insert(b.owner);
            b.partners[kindA].insert(a.owner);
            physics.enterEvents.Emplace(a.owner, b.owner);
        }
    } else if (aPartners.erase(b.owner) != 0) {
        b.partners[kindA].erase(a.owner);
        physics.exitEvents.Emplace(a.owner, b.owner);
    }
}

void DeliverEvents(PhysicsManager& physics, StepEvents& events) {
    // A script may destroy entities (a map reload destroys them all) or create new ones that take
    // freed ids: a pair is delivered only while both of its entities are the ones the step saw.
    const std::pair<EntityPairSet*, PhysicsEvent> batches[] = {{&physics.enterEvents, PhysicsEvent::TriggerEnter},
                                                               {&physics.stayEvents, PhysicsEvent::TriggerStay},
                                                               {&physics.exitEvents, PhysicsEvent::TriggerExit},
                                                               {&physics.collisionEvents, PhysicsEvent::Collision}};
    if (!gEntityManager) return;
    if (!physics.deliverEvent || (physics.eventsHeard && !physics.eventsHeard())) {
        for (const auto& batch : batches) batch.first->clear();
        return;
    }
    // The lists keep their room from step to step.
    std::array<std::vector<StepEvents::Pending>, 4>& pending = events.pending;
    for (int k = 0; k < 4; ++k) {
        pending[k].clear();
        for (const EntityPair& pair : *batches[k].first)
            pending[k].push_back({EntityRef::To(pair.first), EntityRef::To(pair.second)});
        batches[k].first->clear();
    }
    for (int k = 0; k < 4; ++k) {
        const PhysicsEvent event = batches[k].second;
        for (const StepEvents::Pending& p : pending[k]) {
            if (!p.first.IsLiving() || !p.second.IsLiving()) continue;
            physics.deliverEvent(event, p.first.id, p.second.id);
            if (!p.first.IsLiving() || !p.second.IsLiving()) continue;
            physics.deliverEvent(event, p.second.id, p.first.id);
        }
    }
}

} // namespace physics_step

void EntityPairSet::clear() {
    if (pairs_.empty()) return;
    std::fill(places_.begin(), places_.end(), 0u);
    pairs_.clear();
}

void EntityPairSet::Grow() {
    places_.assign(std::max<std::size_t>(64, 2 * places_.size()), 0u);
    for (std::size_t n = 0; n < pairs_.size(); ++n) places_[Slot(pairs_[n])] = static_cast<std::uint32_t>(n + 1);
}

void PhysicsManager::ClearContacts(Component_Collider& collider) {
    for (const Component_Collider::PartnerSet& set : collider.partners)
        for (const Entity partner : set) exitEvents.Emplace(collider.owner, partner);
    collider.LeavePartners();
}

