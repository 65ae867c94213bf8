#include "gameplay/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/QuitRequest.h"
#include "ecs/ECS.h"
#include "ecs/View.h"
#include "scene/Component_Emitter.h"

void ParticleSystem::PreWarm(Component_Emitter& emitter) {
    if (!emitter.CanEverStore()) {
        emitter.ReportLimit(LimitReport::NoRoom, [] {
            return std::string("pre-warm skipped: maxParticles is 0 in ring-buffer mode 0; it keeps no particles");
        });
        return;
    }
    ParticleBudget& budget = preWarmBudget_;
    while (emitter.age <= emitter.baseModule.duration) {
        const float step = emitter.Step();
        if (!(step > 0.0f) || !std::isfinite(step)) {
            emitter.ReportLimit(LimitReport::PreWarmStep,
                                [] { return std::string("pre-warm skipped: the time step is not a positive number"); });
            return;
        }
        if (budget.work == 0 || budget.spawns == 0) {
            emitter.ReportLimit(LimitReport::PreWarmWork, [] {
                return "pre-warm stopped: the pre-warms of one frame may do " +
                       std::to_string(Limits::MaxPreWarmWorkPerFrame) + " particle updates and spawn " +
                       std::to_string(Limits::MaxParticleSpawnsPerFrame) + " particles";
            });
            return;
        }
        if (QuitSignalled()) return;  // the game is ending: the load need not finish its pre-warms
        const std::uint64_t spawnsBefore = budget.spawns;
        emitter.UpdateEmission(budget);
        emitter.UpdateParticles();
        const std::uint64_t work = 1 + emitter.emissionModule.burstList.size() + (spawnsBefore - budget.spawns) +
                                   emitter.particles.Size();
        budget.work -= std::min(work, budget.work);
    }
}

void ParticleSystem::OnEntityAdded(Entity entity) {
    if (!IsLivingEntity(entity)) return;
    Component_Emitter* emitter = TryGetComponent<Component_Emitter>(entity);
    if (!emitter) return;
    emitter->Reset();
    if (emitter->baseModule.preWarm && emitter->baseModule.isLooping) PreWarm(*emitter);
}

void ParticleSystem::Update() {
    frameBudget_ = ParticleBudget();
    preWarmBudget_ = ParticleBudget();
    // Spent emitters are only queued for destruction, so the walk never sees the sets change.
    ECS::ForEachMember<Component_Emitter>(entities, [this](Entity e, Component_Emitter& emitter) {
        if (!emitter.UpdateEmission(frameBudget_) && emitter.particles.Empty()) EntitiesToDestroy.push_back(e);
        emitter.UpdateParticles();
    });
}

