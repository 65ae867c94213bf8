#include "gameplay/ParticleSystem.h"

#include <cmath>
#include <string>

#include "ecs/ECS.h"
#include "ecs/View.h"
#include "scene/Component_Emitter.h"

namespace {

void PreWarm(Component_Emitter& emitter) {
    std::uint64_t work = 0;
    while (emitter.age <= emitter.baseModule.duration) {
        const float step = emitter.Step();
        if (!(step > 0.0f) || !std::isfinite(step)) {
            emitter.ReportLimit(LimitReport::PreWarmStep, "pre-warm skipped: the time step is not a positive number");
            return;
        }
        work += 1 + emitter.particles.Size();
        if (work > Limits::MaxPreWarmParticleUpdates) {
            emitter.ReportLimit(LimitReport::PreWarmWork, "pre-warm stopped after " +
                                                             std::to_string(Limits::MaxPreWarmParticleUpdates) +
                                                             " particle updates");
            return;
        }
        emitter.UpdateEmission();
        emitter.UpdateParticles();
    }
}

} // namespace

void ParticleSystem::OnEntityAdded(Entity entity) {
    if (!IsLivingEntity(entity)) return;
    Component_Emitter* emitter = TryGetComponent<Component_Emitter>(entity);
    if (!emitter) return;
    emitter->Reset();
    if (emitter->baseModule.preWarm && emitter->baseModule.isLooping) PreWarm(*emitter);
}

void ParticleSystem::Update() {
    // Spent emitters are only queued for destruction, so the walk never sees the sets change.
    ECS::ForEachMember<Component_Emitter>(entities, [](Entity e, Component_Emitter& emitter) {
        if (!emitter.UpdateEmission() && emitter.particles.Empty()) EntitiesToDestroy.push_back(e);
        emitter.UpdateParticles();
    });
}

