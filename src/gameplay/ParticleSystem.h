#pragma once
// Runs the particle emitters (entities with a Component_Emitter): resets and pre-warms an emitter
// when its entity joins, then once per frame runs its emission and ages its particles, and queues
// for destruction the entity of an emitter that has finished with no particle left.
#include "ecs/System_Base.h"

class ParticleSystem : public System_Base {
public:
    // Resets the entity's emitter; when it is both pre-warmed and looping, runs emission and
    // particle updates with the current frame's step while its age is within its duration. A step
    // that is not positive, or more than Limits::MaxPreWarmParticleUpdates particle updates, ends
    // the pre-warm early with a message.
    void OnEntityAdded(Entity entity) override;
    // For each entity in ascending order: an emitter that reports finished while it holds no
    // particle has its entity appended to EntitiesToDestroy (in every such frame); then its
    // particles are updated. The per-entity active flags are not consulted.
    void Update() override;
};
