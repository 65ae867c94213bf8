// Native calls from C#, the per-frame script update and prefab spawns from C#, in the embedded
// runtime with the test assembly (Bench, BenchScript and the Probe natives).
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "engine/AssetRoots.h"
#include "assets/Sidecar.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "gameplay/AudioManager.h"
#include "scene/Component_Mono.h"
#include "scene/PrefabIOHandler.h"
#include "scripting/MonoSystem.h"
#include "scripting/api/ScriptReload.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/mono/ScriptRuntime.h"
#include "scripting/mono/ScriptString.h"

namespace {

// Registered below as a native of Probe. With an empty body, a call to it costs only the crossing
// between C# and C++.
void Nothing() {}

// Starts Mono once for the whole benchmark program and loads the test assembly.
ScriptRuntime& Runtime() {
    // The lambda runs on the first call only; later calls return the same singleton.
    static ScriptRuntime& runtime = [] () -> ScriptRuntime& {
        ScriptRuntime& r = ScriptRuntime::Instance();
        r.StartRoot();
        SetScriptSourceCheck([] { return true; });
        // Scripts are loaded with the test directory as the working directory, which is then put
        // back so that relative paths elsewhere in the program keep their meaning.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ENGINE_CS_TEST_DIR);
        ReloadScripts();
        std::filesystem::current_path(previous);
        // Must follow ReloadScripts, since the class looked up here comes from the assembly it
        // loads.
        RegisterNative<Nothing>(*r.FindScriptClass("Probe"), "Nothing");
        return r;
    }();
    return runtime;
}

// Arguments follow Mono's invoke convention: a value type is passed by the address of its value, a
// reference type such as a string as the object pointer itself. The null stands for the instance,
// which a static method lacks.
void CallStatic(const char* method, std::vector<void*> args) {
    Runtime().FindScriptClass("Bench")->Invoke(method, nullptr, args.data(), static_cast<std::uint32_t>(args.size()));
}

// The loop over the calls runs in C#, so the cost of the one Invoke that enters it is spread over
// a million calls.
constexpr int CallsPerLoop = 1000000;

void BM_NativeCallEmpty(benchmark::State& state) {
    Runtime();
    // A plain int rather than the constant itself, because the address of a constant does not
    // convert to void*.
    int count = CallsPerLoop;
    for (auto _ : state) CallStatic("EmptyCalls", {&count});
    state.SetItemsProcessed(state.iterations() * CallsPerLoop);
}
BENCHMARK(BM_NativeCallEmpty)->Unit(benchmark::kMillisecond);

// One audio native per call (an event pause of handle 0) on a loopback manager: the round trip
// plus the manager's work, to set beside BM_NativeCallEmpty.
void BM_NativeCallAudioPauseEvent(benchmark::State& state) {
    Runtime();
    Echo::OutputConfig loopback;
    loopback.kind = Echo::OutputKind::Loopback;
    // Any existing manager goes first, so that the one created next uses the loopback output
    // instead of an earlier configuration.
    AudioManager::DestroyInstance();
    AudioManager* audio = AudioManager::CreateInstance(loopback);
    audio->CreateEvent("/None", false);
    int count = CallsPerLoop;
    for (auto _ : state) CallStatic("AudioCalls", {&count});
    state.SetItemsProcessed(state.iterations() * CallsPerLoop);
    AudioManager::DestroyInstance();
}
BENCHMARK(BM_NativeCallAudioPauseEvent)->Unit(benchmark::kMillisecond);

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
    // This record is attached to no entity. It is read from JSON once, and its script list is then
    // copied to each of the 1000 entities.
    Component_Mono record;
    record.FromJson(json);
    for (int i = 0; i < 1000; ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        AddComponent<Component_Mono>(e).CopyFrom(record);
    }
    MonoSystem& scripts = *GetSystem<MonoSystem>();
    for (auto _ : state) scripts.Update();
    state.SetItemsProcessed(state.iterations() * 1000);
    ShutdownECS();
}
BENCHMARK(BM_UpdateAllThousandScripts)->Unit(benchmark::kMicrosecond);

// Each iteration spawns 100 copies of a 3-entity prefab whose entities each carry a script, from one
// C# loop: the native call, the instantiation, the script objects and their Start.
void BM_SpawnScriptedPrefabsFromCSharp(benchmark::State& state) {
    ScriptRuntime& runtime = Runtime();
    std::string pattern = (std::filesystem::temp_directory_path() / "spawn-bench-XXXXXX").string();
    const std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "Game Assets");
    // The closing brace is left off so that the root can take an allchild list after the same
    // text; each of the two children gets its brace when the file is written.
    const std::string node = R"({"Name":"n","allComponent":[{"type-name":" Component_Transform"},)"
                             R"({"type-name":" Component_Mono","allClass":[{"className":"BenchScript"}]}])";
    const std::filesystem::path path = root / "Game Assets" / "spawned.pfb";
    std::ofstream(path, std::ios::binary) << node + R"(,"allchild":[)" + node + "}," + node + "}]}";
    Corvath::WriteSidecar(path, 7100, Json::Value());
    // The prefab goes into the engine's global store rather than a local one, because the C# side
    // asks for it by name alone.
    auto& store = GameAssetManager.Store<Prefab>();
    store.LoadNow(root / "Game Assets", "spawned.pfb");
    InitECS();
    const auto list = runtime.FindScriptClass("GOList");
    list->InvokeStatic("Start");
    MonoString* name = ToMonoString("spawned");
    int count = 100;
    for (auto _ : state) {
        CallStatic("Spawns", {name, &count});
        state.PauseTiming();
        // Each iteration leaves 300 entities, 100 copies of three. They are removed off the clock,
        // and GOList's Start is run again as it was after InitECS, so each iteration begins from
        // the same state.
        DestroyAllEntities();
        list->InvokeStatic("Start");
        state.ResumeTiming();
    }
    // An item is one spawned prefab, not one entity or script.
    state.SetItemsProcessed(state.iterations() * count);
    ShutdownECS();
    // The global store outlives this benchmark, so the prefab is taken out before its files are
    // deleted.
    store.Clear();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SpawnScriptedPrefabsFromCSharp)->Unit(benchmark::kMicrosecond);

} // namespace
