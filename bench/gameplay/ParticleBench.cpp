// ParticleSystem::Update with every particle alive and moving (rotation and scale over time on),
// for 1,000 / 10,000 / 100,000 particles shared by 1 / 10 / 100 emitters.
#include <benchmark/benchmark.h>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "gameplay/ParticleSystem.h"
#include "scene/Component_Emitter.h"

namespace {

void BM_ParticleSystemUpdate(benchmark::State& state) {
    const auto particles = static_cast<std::uint64_t>(state.range(0));
    const auto emitters = static_cast<std::uint64_t>(state.range(1));
    InitECS();
    DeltaTime = UnscaledDeltaTime = 1.0f / 60.0f;
    for (std::uint64_t i = 0; i < emitters; ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        Component_Emitter& emitter = AddComponent<Component_Emitter>(e);
        emitter.baseModule.isLooping = true;
        emitter.baseModule.maxStartLifeTime = 1e9f;  // nobody dies: the count stays
        emitter.baseModule.maxParticles = particles / emitters;
        emitter.baseModule.randomStartSpeed = true;
        emitter.emissionModule.rateOverTime = 0.0f;
        emitter.rotationOverTimeModule = {true, 30.0f};
        emitter.scaleOverTimeModule = {true, {0.1f, 0.1f, 0.0f}};
        GetSystem<ParticleSystem>()->OnEntityAdded(e);
        for (std::uint64_t p = 0; p < particles / emitters; ++p) emitter.SpawnParticle();
    }
    for (auto _ : state) GetSystem<ParticleSystem>()->Update();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * particles));
    ShutdownECS();
    ResetClock();
}
BENCHMARK(BM_ParticleSystemUpdate)
    ->ArgNames({"particles", "emitters"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 10, 100}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
