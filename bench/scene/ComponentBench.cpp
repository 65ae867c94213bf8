/*
 * Times two steps of turning stored data into components: creating them from parsed JSON, and
 * copying a finished record onto components already attached to entities. Both draw on one list of
 * seven JSON forms that is parsed before timing starts, so reading the text is not in the figures.
 * The creation benchmark calls the factory without starting an ECS, while the copy benchmark
 * starts one, fills it and shuts it down after its loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "scene/ComponentFactory.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"

namespace {

// The JSON forms of a typical prefab node's components, repeated.
std::vector<Json::Value> MixedComponents(std::size_t count) {
    const char* const forms[] = {
        R"({"type-name": " Component_Transform", "isActive": true, "position": {"x": 1, "y": 2, "z": 3},
            "rotation": {"x": 0, "y": 90, "z": 0}, "scale": {"x": 1, "y": 1, "z": 1}})",
        R"({"type-name": "Component_ModelRenderer", "isActive": true, "spriteAnimation": false, "planar": true,
            "modelName": 0, "animation": 0, "shadowCaster": true, "directionalShadowCaster": true})",
        R"({"type-name": "Component_Material", "isActive": true, "size": 2, "names": [11, 12]})",
        R"({"type-name": "Component_Light", "isActive": true, "lightType": 1, "dynamic": true, "distance": 10,
            "Intensity": 2, "Colour": {"x": 1, "y": 1, "z": 1}, "VolumetricIntensity": 0.5})",
        R"({"type-name": "Component_Rigidbody", "isActive": true, "invMass": 1, "elasticity": 0.5, "invDragFactor": 0.97})",
        R"({"type-name": "Component_CircleCollider", "isActive": true, "colliderOffset": {"x": 0, "y": 0},
            "isTrigger": false, "layer": 1, "radius": 0.5})",
        R"({"type-name": "Component_UI", "isActive": true, "textCount": 1, "allText": [{"textString": "Play",
            "pos": {"x": 0.5, "y": 0.5}, "scale": {"x": 1, "y": 1}, "color": {"x": 1, "y": 1, "z": 1, "w": 1},
            "cutoff": 1, "min": {"x": 0, "y": 0}, "max": {"x": 1, "y": 1}, "type": 0}],
            "collision": {"x": 100, "y": 40}, "alpha": 1})",
    };
    // Each form is parsed once and the resulting values are copied, which keeps the set-up for a
    // large count short.
    std::vector<Json::Value> parsed;
    for (const char* form : forms) {
        std::istringstream in(form);
        parsed.push_back(ParseJsonStream(in));
    }
    std::vector<Json::Value> all;
    all.reserve(count);
    // The forms repeat in order: with a count of 100000 the first five appear 14286 times and the
    // last two 14285 times, and a count of 7 gives each form exactly once.
    for (std::size_t i = 0; i < count; ++i) all.push_back(parsed[i % parsed.size()]);
    return all;
}

void BM_FromJsonMixed(benchmark::State& state) {
    const std::vector<Json::Value> objects = MixedComponents(100000);
    for (auto _ : state) {
        // The vector lives inside the loop, so the time includes destroying the 100000 components
        // as well as creating them. The reserve keeps regrowth of the vector out of it.
        std::vector<std::unique_ptr<Component>> built;
        built.reserve(objects.size());
        for (const Json::Value& object : objects) built.push_back(CreateComponentFromJson(object));
        benchmark::DoNotOptimize(built.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects.size()));
}
BENCHMARK(BM_FromJsonMixed)->Unit(benchmark::kMillisecond);

// CopyFrom from prefab records onto attached components of a live ECS, as instantiation does.
template <class T>
void BM_CopyFrom(benchmark::State& state) {
    InitECS();
    constexpr int Entities = 1000;
    std::vector<T*> targets;
    for (int i = 0; i < Entities; ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        // The addresses are kept while more entities are added, so this relies on the ECS leaving
        // existing components of T where they are.
        targets.push_back(&AddComponent<T>(e));
    }
    const std::vector<Json::Value> objects = MixedComponents(7);
    std::unique_ptr<Component> record;
    // A type benchmarked here needs a form in MixedComponents whose type-name equals its
    // TypeNameValue exactly, since record otherwise stays null and the loop below dereferences it.
    for (const Json::Value& object : objects)
        if (object["type-name"].asString() == T::TypeNameValue) record = CreateComponentFromJson(object);
    // The same 1000 targets are overwritten in each iteration, so after the first one they already
    // hold the record's values.
    for (auto _ : state)
        for (T* target : targets) target->CopyFrom(*record);
    state.SetItemsProcessed(state.iterations() * Entities);
    ShutdownECS();
}
BENCHMARK_TEMPLATE(BM_CopyFrom, Component_Light);
BENCHMARK_TEMPLATE(BM_CopyFrom, Component_ModelRenderer);
BENCHMARK_TEMPLATE(BM_CopyFrom, Component_Material);
BENCHMARK_TEMPLATE(BM_CopyFrom, Component_CircleCollider);
BENCHMARK_TEMPLATE(BM_CopyFrom, Component_UI);

} // namespace
