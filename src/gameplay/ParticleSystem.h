#pragma once
// Runs the particle emitters (entities with a Component_Emitter): resets and pre-warms an emitter
// when its entity joins, then once per frame runs its emission and ages its particles, and queues
// for destruction the entity of an emitter that has finished with no particle left.
//
// The work is bounded per frame whatever the emitters ask, and shared so that no emitter starves
// another: the particles all emitters store in one frame are bounded, each emitter in turn may take
// an equal part of what is left, and what the others leave over goes to those that asked for more
// (Limits::MaxParticleSpawnsPerFrame); the pre-warms of one frame (a map load at its end included)
// share one budget of spawns and work, refilled at the frame's start, of which each may take a part.
// Limits met are reported once per kind of limit and prefab, naming the first emitter by its
// entity's own name.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ecs/System_Base.h"
#include "gameplay/Particle.h"

class Component_Emitter;

class ParticleSystem : public System_Base {
public:
    // Resets the entity's emitter; when it is both pre-warmed and looping, runs emission and
    // particle updates with the current frame's step while its age is within its duration. The
    // pre-warm is skipped or ends early, reported, when the step is not positive, the emitter can
    // hold no particle, its own or the frame's pre-warm budget is spent or a quit signal arrived.
    void OnEntityAdded(Entity entity) override;
    // For each entity in ascending order: its emission update with its share of the frame's budget
    // (an update that waits for more is continued after the walk, with what the others left); an
    // emitter that reports finished while it holds no particle has its entity appended to
    // EntitiesToDestroy (in every such frame); then its particles are updated. The per-entity active
    // flags are not consulted.
    void Update() override;
    // The pre-warms' budget refilled: called at the start of each frame (StartFrameState,
    // engine/FrameStart.h), so the pre-warms of one frame, a map load at its end included, share one.
    void StartFrame();

private:
    void PreWarm(Component_Emitter& emitter);
    // The end of an emitter's frame once its emission is done: queued when finished and empty, then
    // its particles updated and its limits noted.
    void EndFrame(Entity entity, Component_Emitter& emitter, bool running);
    // Takes the limits the emitter met and has not reported, for ReportLimits.
    void NoteLimits(Entity entity, Component_Emitter& emitter);
    // One line per kind of limit and prefab noted since the last report and not reported before.
    void ReportLimits();

    ParticleBudget preWarmBudget_;  // the pre-warms until the next frame's start
    std::vector<std::pair<Entity, std::uint32_t>> noted_;        // entity, limits (LimitReport bits)
    std::set<std::pair<std::uint32_t, std::string>> reported_;   // kind, prefab
    std::vector<std::pair<Entity, Component_Emitter*>> waiting_, stillWaiting_;
};
