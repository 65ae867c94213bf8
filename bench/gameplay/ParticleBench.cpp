// ParticleSystem::Update with every particle alive and moving (rotation and scale over time on),
// for 1,000 / 10,000 / 100,000 particles shared by 1 / 10 / 100 emitters; and one frame of hostile
// bursts beside the same frame without them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Median.h"

#include "core/Clock.h"
#include "core/Log.h"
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

// The seconds of the first frame of three emitters that each fire one burst: with `large`, of
// 1,000,000 into a ring of 1,000, of 100,000 without a limit and of 5; without, only the 5. The
// emitters are reset (their particles dropped) before the frame, untimed.
double BurstFrameSeconds(const std::vector<Entity>& emitters, bool large) {
    const std::uint32_t counts[] = {large ? 1000000u : 0u, large ? 100000u : 0u, 5u};
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        Component_Emitter& emitter = GetComponent<Component_Emitter>(emitters[i]);
        emitter.emissionModule.burstList[0].burstCount = counts[i];
        GetSystem<ParticleSystem>()->OnEntityAdded(emitters[i]);
    }
    const auto start = std::chrono::steady_clock::now();
    GetSystem<ParticleSystem>()->Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both frames alternately in one measurement; the reported time is the hostile frame's, the counters
// give both medians and their ratio (hostile / ordinary).
void BM_ParticleBurstFrame(benchmark::State& state) {
    InitECS();
    const auto previous = SetLogSink([](LogLevel, const std::string&) {});  // the budget's one line
    DeltaTime = UnscaledDeltaTime = 1.0f / 60.0f;
    std::vector<Entity> emitters;
    for (const std::uint64_t maxParticles : {1000u, 0u, 1000u}) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        Component_Emitter& emitter = AddComponent<Component_Emitter>(e);
        emitter.baseModule.maxParticles = maxParticles;
        emitter.baseModule.ringBufferMode = maxParticles == 0 ? 1 : 0;
        emitter.baseModule.randomStartSpeed = true;
        emitter.emissionModule.rateOverTime = 0.0f;
        emitter.emissionModule.burstList.push_back({0.0f, 0, 1, false, 0.0f, 1.0f});
        emitters.push_back(e);
    }
    std::vector<double> ordinary, hostile;
    for (auto _ : state) {
        ordinary.push_back(BurstFrameSeconds(emitters, false));
        hostile.push_back(BurstFrameSeconds(emitters, true));
        state.SetIterationTime(hostile.back());
    }
    SetRatioCounters(state, "ordinary", ordinary, "hostile", hostile);
    SetLogSink(previous);
    ShutdownECS();
    ResetClock();
}
BENCHMARK(BM_ParticleBurstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
