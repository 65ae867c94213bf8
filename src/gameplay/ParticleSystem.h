#pragma once
// Runs the particle emitters (entities with a Component_Emitter): resets and pre-warms an emitter
// when its entity joins, then once per frame runs its emission and ages its particles, and queues
// for destruction the entity of an emitter that has finished with no particle left.
//
// The work is bounded per frame whatever the emitters ask: all the updates of one frame share one
// spawn budget, and all the pre-warms run between two frames (a map load) share one budget of
// spawns and work (Limits.h); an emitter cut short says so once, naming its entity and prefab.
#include "ecs/System_Base.h"
#include "gameplay/Particle.h"

class Component_Emitter;

class ParticleSystem : public System_Base {
public:
    // Resets the entity's emitter; when it is both pre-warmed and looping, runs emission and
    // particle updates with the current frame's step while its age is within its duration. The
    // pre-warm is skipped or ends early, with a message, when the step is not positive, the emitter
    // can hold no particle, the pre-warm budget is spent or a quit signal arrived.
    void OnEntityAdded(Entity entity) override;
    // Refills the budgets, then for each entity in ascending order: an emitter that reports
    // finished while it holds no particle has its entity appended to EntitiesToDestroy (in every
    // such frame); then its particles are updated. The per-entity active flags are not consulted.
    void Update() override;

private:
    void PreWarm(Component_Emitter& emitter);

    ParticleBudget frameBudget_;    // the updates of this frame
    ParticleBudget preWarmBudget_;  // the pre-warms until the next frame
};
