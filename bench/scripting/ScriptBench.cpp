// Native calls from C# and the per-frame script update, in the embedded runtime with the test
// assembly (Bench, BenchScript and the Probe natives).
#include <filesystem>

#include <benchmark/benchmark.h>

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/Component_Mono.h"
#include "scripting/MonoSystem.h"
#include "scripting/NativeCall.h"
#include "scripting/ScriptRuntime.h"

namespace {

void Nothing() {}

// Starts Mono once for the whole benchmark program and loads the test assembly.
ScriptRuntime& Runtime() {
    static ScriptRuntime& runtime = [] () -> ScriptRuntime& {
        ScriptRuntime& r = ScriptRuntime::Instance();
        r.StartRoot();
        r.SetScriptSourceCheck([] { return true; });
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ENGINE_CS_TEST_DIR);
        r.ReloadScripts();
        std::filesystem::current_path(previous);
        RegisterNative<Nothing>(*r.FindScriptClass("Probe"), "Nothing");
        return r;
    }();
    return runtime;
}

void CallStatic(const char* method, std::vector<void*> args) {
    Runtime().FindScriptClass("Bench")->Invoke(method, nullptr, args.data(), static_cast<std::uint32_t>(args.size()));
}

constexpr int CallsPerLoop = 1000000;

void BM_NativeCallEmpty(benchmark::State& state) {
    Runtime();
    int count = CallsPerLoop;
    for (auto _ : state) CallStatic("EmptyCalls", {&count});
    state.SetItemsProcessed(state.iterations() * CallsPerLoop);
}
BENCHMARK(BM_NativeCallEmpty)->Unit(benchmark::kMillisecond);

void BM_NativeCallVector3GetSet(benchmark::State& state) {
    Runtime();
    InitECS();
    Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    int count = CallsPerLoop;
    for (auto _ : state) CallStatic("Vector3Calls", {&e, &count});
    state.SetItemsProcessed(state.iterations() * CallsPerLoop);
    ShutdownECS();
}
BENCHMARK(BM_NativeCallVector3GetSet)->Unit(benchmark::kMillisecond);

void BM_UpdateAllThousandScripts(benchmark::State& state) {
    ScriptRuntime& runtime = Runtime();
    InitECS();
    runtime.FindScriptClass("GOList")->InvokeStatic("Start");
    Json::Value json;
    json["allClass"][0]["className"] = "BenchScript";
    Component_Mono record;
    record.FromJson(json);
    for (int i = 0; i < 1000; ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        AddComponent<Component_Mono>(e).CopyFrom(record);
    }
    MonoSystem& scripts = *SystemHandles.monoSystem;
    for (auto _ : state) scripts.Update();
    state.SetItemsProcessed(state.iterations() * 1000);
    ShutdownECS();
}
BENCHMARK(BM_UpdateAllThousandScripts)->Unit(benchmark::kMicrosecond);

} // namespace
