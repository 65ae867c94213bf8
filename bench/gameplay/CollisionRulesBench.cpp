// The collision-layer filter the physics step applies to every collider pair it tests.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "gameplay/PhysicsManager.h"

namespace {

// All pairs of N colliders on random layers, filtered by a random rule set.
void BM_LayerFilterAllPairs(benchmark::State& state) {
    const auto colliders = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(7);
    std::string rules;
    for (std::size_t i = 0; i < Limits::CollisionRuleBits; ++i) rules += (random() & 1) ? '1' : '0';
    Json::Value root(Json::objectValue);
    root["CollisionRules"] = rules;
    PhysicsManager physics;
    physics.LoadCollisionRules(root);
    std::vector<int> layers(colliders);
    for (int& layer : layers) layer = static_cast<int>(random() % Limits::CollisionLayers);

    std::size_t interacting = 0;
    for (auto _ : state) {
        for (std::size_t a = 0; a < colliders; ++a)
            for (std::size_t b = a + 1; b < colliders; ++b) interacting += physics.LayersInteract(layers[a], layers[b]);
        benchmark::DoNotOptimize(interacting);
    }
    const double pairs = static_cast<double>(colliders * (colliders - 1) / 2);
    state.counters["pairs_per_s"] = benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LayerFilterAllPairs)->Arg(100)->Arg(1000);

} // namespace
