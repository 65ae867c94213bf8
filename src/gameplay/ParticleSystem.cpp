#include "gameplay/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/Log.h"
#include "core/QuitRequest.h"
#include "ecs/ECS.h"
#include "ecs/View.h"
#include "scene/Component_Emitter.h"
#include "scene/EntityLabel.h"
#include "scene/PrefabInstantiation.h"

namespace {

// What one limit says, by its LimitReport bit.
std::string LimitText(std::uint32_t kind) {
    switch (kind) {
    case LimitReport::NoRoom:
        return "maxParticles is 0 in ring-buffer mode 0; it keeps no particles";
    case LimitReport::Store:
        return "the particle limit (" + std::to_string(Limits::MaxParticlesPerEmitter) + " per emitter, " +
               std::to_string(Limits::MaxLiveParticles) + " in all) is reached; new particles are not spawned";
    case LimitReport::Spawns:
        return "more particles asked for than its share of the " + std::to_string(Limits::MaxParticleSpawnsPerFrame) +
               " all emitters may store in one frame; the rest are not spawned";
    case LimitReport::PreWarmStep:
        return "pre-warm skipped: the time step is not a positive number";
    case LimitReport::PreWarmWork:
        return "pre-warm stopped: one pre-warm may do " + std::to_string(Limits::MaxPreWarmWorkPerEmitter) +
               " particle updates and spawn " + std::to_string(Limits::MaxPreWarmSpawnsPerEmitter) +
               " particles, the pre-warms of one frame " + std::to_string(Limits::MaxPreWarmWorkPerFrame) + " and " +
               std::to_string(Limits::MaxParticleSpawnsPerFrame);
    default:
        return "pre-warm skipped: maxParticles is 0 in ring-buffer mode 0; it keeps no particles";
    }
}

// An equal part of what is left for the `left` emitters still to come (rounded up: none is left
// over while an emitter asks).
std::uint64_t Share(std::uint64_t budget, std::size_t left) {
    return left == 0 ? budget : (budget + left - 1) / left;
}

} // namespace

void ParticleSystem::PreWarm(Component_Emitter& emitter) {
    if (!emitter.CanEverStore()) {
        emitter.MeetLimit(LimitReport::PreWarmNoRoom);
        return;
    }
    ParticleBudget own{Limits::MaxPreWarmSpawnsPerEmitter, Limits::MaxPreWarmWorkPerEmitter};
    while (emitter.age <= emitter.baseModule.duration) {
        const float step = emitter.Step();
        if (!(step > 0.0f) || !std::isfinite(step)) {
            emitter.MeetLimit(LimitReport::PreWarmStep);
            return;
        }
        if (std::min(own.work, preWarmBudget_.work) == 0 || std::min(own.spawns, preWarmBudget_.spawns) == 0) {
            emitter.MeetLimit(LimitReport::PreWarmWork);
            return;
        }
        if (QuitSignalled()) return;  // the game is ending: the load need not finish its pre-warms
        SpawnGrant grant{std::min(own.spawns, preWarmBudget_.spawns)};
        emitter.UpdateEmission(grant);
        emitter.UpdateParticles();
        const std::uint64_t work = 1 + emitter.emissionModule.burstList.size() + grant.used + emitter.particles.Size();
        for (ParticleBudget* budget : {&own, &preWarmBudget_}) {
            budget->spawns -= grant.used;
            budget->work -= std::min(work, budget->work);
        }
    }
}

void ParticleSystem::OnEntityAdded(Entity entity) {
    if (!IsLivingEntity(entity)) return;
    Component_Emitter* emitter = TryGetComponent<Component_Emitter>(entity);
    if (!emitter) return;
    if (entities.size() <= 1) reported_.clear();  // the first emitter of a new set of them
    emitter->Reset();
    if (emitter->baseModule.preWarm && emitter->baseModule.isLooping) PreWarm(*emitter);
    NoteLimits(entity, *emitter);
    // Entities of a tree being built are not named yet: their limits are reported once it is done.
    if (!IsInstantiating()) ReportLimits();
}

void ParticleSystem::EndFrame(Entity entity, Component_Emitter& emitter, bool running) {
    if (!running && emitter.particles.Empty()) EntitiesToDestroy.push_back(entity);
    emitter.UpdateParticles();
    NoteLimits(entity, emitter);
}

void ParticleSystem::StartFrame() { preWarmBudget_ = ParticleBudget(); }

void ParticleSystem::Update() {
    ReportLimits();  // those of the pre-warms since the last frame, their trees now named
    std::uint64_t budget = Limits::MaxParticleSpawnsPerFrame;
    std::size_t left = entities.size();
    waiting_.clear();
    // Spent emitters are only queued for destruction, so the walk never sees the sets change.
    ECS::ForEachMember<Component_Emitter>(entities, [&](Entity e, Component_Emitter& emitter) {
        SpawnGrant grant{Share(budget, left), 0, false};
        left -= left > 0;
        const bool running = emitter.UpdateEmission(grant);
        budget -= grant.used;
        if (emitter.Waiting())
            waiting_.emplace_back(e, &emitter);
        else
            EndFrame(e, emitter, running);
    });
    // What the walk left is shared again among the emitters that wait for more; the last round
    // refuses what they still ask. A waiting update is never a finished one.
    for (int round = 1; !waiting_.empty(); ++round) {
        const bool last = budget == 0 || round >= Limits::ParticleShareRounds;
        std::size_t count = waiting_.size();
        stillWaiting_.clear();
        for (const auto& [e, emitter] : waiting_) {
            SpawnGrant grant{Share(budget, count--), 0, last};
            emitter->ContinueEmission(grant);
            budget -= grant.used;
            if (emitter->Waiting())
                stillWaiting_.emplace_back(e, emitter);
            else
                EndFrame(e, *emitter, true);
        }
        waiting_.swap(stillWaiting_);
    }
    ReportLimits();
}

void ParticleSystem::NoteLimits(Entity entity, Component_Emitter& emitter) {
    if (emitter.limitsUnreported == 0) return;
    noted_.emplace_back(entity, emitter.limitsUnreported);
    emitter.limitsUnreported = 0;
}

void ParticleSystem::ReportLimits() {
    if (noted_.empty()) return;
    struct Group {
        Entity first;
        std::size_t count;
    };
    std::map<std::pair<std::uint32_t, std::string>, Group> groups;
    for (const auto& [entity, kinds] : noted_) {
        const std::string prefab = EntityPrefab(entity);
        for (std::uint32_t kind = 1; kind < (1u << LimitReport::Kinds); kind <<= 1) {
            if (!(kinds & kind)) continue;
            std::pair<std::uint32_t, std::string> key{kind, prefab};
            if (reported_.count(key)) continue;
            ++groups.try_emplace(std::move(key), Group{entity, 0}).first->second.count;
        }
    }
    noted_.clear();
    for (const auto& [key, group] : groups) {
        reported_.insert(key);
        std::string who = "Particle emitter of " + EntityLabel(group.first);
        if (group.count > 1)
            who += " (and " + std::to_string(group.count - 1) + " more emitters" + (key.second.empty() ? "" : " of that prefab") + ")";
        Debug::Warn(who + ": " + LimitText(key.first));
    }
}
