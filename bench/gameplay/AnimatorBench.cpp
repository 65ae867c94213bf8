// AnimatorSystem and QuorvelSystem per-frame time for 100 and 1,000 running entities, and the load
// time of ".adg", ".ans" and ".mdg" files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetWrapper.h"
#include "assets/TextureIOHandler.h"
#include "core/Clock.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimationSet.h"
#include "gameplay/AnimatorRuntime.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/QuorvelDiagram.h"
#include "gameplay/QuorvelSystem.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Quorvel.h"

namespace {

Json::Value Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseJsonStream(in);
}

// A diagram of `states` states walking a ring: state i plays clip "c<i % 4>" and leaves to the next
// when "go" is true or after one loop; a set of four 8-frame looping clips at 24 frames per second.
std::string RingDiagram(int states) {
    std::string s = R"({"startPoint": 1, "conditions": [{"key": "go", "value": false}, {"key": "hurt", "value": false}], "states": [)";
    std::string t;
    for (int i = 1; i <= states; ++i) {
        s += (i > 1 ? "," : "") + std::string(R"({"key": )") + std::to_string(i) + R"(, "value": {"groups": [-1], "data": {"clipName": "c)" +
             std::to_string(i % 4) + R"("}}})";
        t += (i > 1 ? "," : "") + std::string(R"({"key": )") + std::to_string(i) + R"(, "value": {"from": [)" + std::to_string(i) +
             R"(], "to": )" + std::to_string(i % states + 1) +
             R"(, "priority": 1, "conditions": [{"key": "go", "value": true}], "data": {"waitForLoopCount": 1}}})";
    }
    t += R"(, {"key": 100000, "value": {"from": [-1], "to": 1, "conditions": [{"key": "hurt", "value": true}]}})";
    return s + R"(], "groups": [{"key": -1, "value": []}], "transitions": [)" + t + "]}";
}

std::string ClipSet(Corvath::AssetUUID sheet) {
    std::string s = R"({"clips": [)";
    for (int i = 0; i < 4; ++i)
        s += (i ? "," : "") + std::string(R"({"key": "c)") + std::to_string(i) + R"(", "value": {"spritesheet": )" +
             std::to_string(sheet) + R"(, "framesPerSecond": 24, "loop": true}})";
    return s + "]}";
}

struct AnimationWorld {
    std::shared_ptr<Corvath::IAssetWrapper> sheet, set, diagram;

    explicit AnimationWorld(int entities) {
        InitECS();
        Texture texture;
        texture.spriteCount = 8;
        sheet = Corvath::MakeAssetWrapper<Texture, TextureIOHandler>("/bench", "s.png", std::move(texture));
        set = Corvath::MakeAssetWrapper<AnimationSet, AnimationSetIOHandler>("/bench", "s.ans",
                                                                             AnimationSet::FromJson(Parse(ClipSet(sheet->GetUUID()))));
        diagram = Corvath::MakeAssetWrapper<AnimationDiagram, AnimationDiagramIOHandler>("/bench", "d.adg",
                                                                                         AnimationDiagram(Parse(RingDiagram(6))));
        for (int i = 0; i < entities; ++i) {
            const Entity e = CreateEntity();
            AddComponent<Component_ModelRenderer>(e);
            Component_Animator& animator = AddComponent<Component_Animator>(e);
            animator.diagram = diagram->GetUUID();
            animator.animSet = set->GetUUID();
            GetSystem<AnimatorSystem>()->OnEntityAdded(e);
            animator.runtime.SetParameter("go", i % 2 == 0);
        }
    }
    ~AnimationWorld() { ShutdownECS(); }
};

// One AnimatorSystem::Update over N animators at 60 frames per second (clips step every few frames,
// half the animators change state once per loop).
void BM_AnimatorSystemUpdate(benchmark::State& state) {
    AnimationWorld world(static_cast<int>(state.range(0)));
    DeltaTime = 1.0f / 60.0f;
    AnimatorSystem& system = *GetSystem<AnimatorSystem>();
    for (auto _ : state) system.Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetClock();
}
BENCHMARK(BM_AnimatorSystemUpdate)->Arg(100)->Arg(1000);

// An animator whose one state leaves to itself every update through a transition whose "from" set
// holds `ids` ids (the state's own among them): the update takes the transition and enters the state
// again, collecting its candidates. 1,000,000 ids should cost what 1 does.
void BM_AnimatorSelfTransitionFromIds(benchmark::State& state) {
    AnimationDiagram diagram;
    diagram.states[1].id = 1;
    diagram.startPoint = 1;
    AnimationTransition& self = diagram.transitions[0];
    self.to = 1;
    self.preserveProgress = true;
    for (std::int64_t id = 1; id <= state.range(0); ++id) self.from.insert(self.from.end(), id);
    AnimatorRuntime runtime(&diagram);
    DeltaTime = 1.0f / 60.0f;
    for (auto _ : state) runtime.Update();
    ResetClock();
}
BENCHMARK(BM_AnimatorSelfTransitionFromIds)->Arg(1)->Arg(1000000);

// A sequence that waits 1/30 s, sets a panel, waits again and loops, with a conditional escape.
const char* const LoopSequence = R"({"startPoint": 1, "conditions": [{"key": "skip", "value": false}],
    "states": [{"key": 1, "value": {"data": {"type": "Wait For Duration", "data": {"duration": 0.0333}}}},
               {"key": 2, "value": {"data": {"type": "Set Panel Write", "data": {"panel": 0}}}},
               {"key": 3, "value": {"data": {"type": "Wait For Duration", "data": {"duration": 0.05}}}}],
    "transitions": [{"key": 0, "value": {"from": [1], "to": 2}}, {"key": 1, "value": {"from": [2], "to": 3}},
                    {"key": 2, "value": {"from": [3], "to": 1}},
                    {"key": 3, "value": {"from": [1, 3], "to": 2, "priority": 2, "conditions": [{"key": "skip", "value": true}],
                                         "data": {"dontWaitForStateEnd": true}}}]})";

void BM_QuorvelSystemUpdate(benchmark::State& state) {
    InitECS();
    auto diagram = Corvath::MakeAssetWrapper<QuorvelDiagram, QuorvelDiagramIOHandler>("/bench", "s.mdg",
                                                                                      QuorvelDiagram(Parse(LoopSequence)));
    for (int i = 0; i < state.range(0); ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Quorvel>(e).diagram = diagram->GetUUID();
        GetSystem<QuorvelSystem>()->OnEntityAdded(e);
    }
    DeltaTime = 1.0f / 60.0f;
    QuorvelSystem& system = *GetSystem<QuorvelSystem>();
    for (auto _ : state) system.Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetClock();
    ShutdownECS();
}
BENCHMARK(BM_QuorvelSystemUpdate)->Arg(100)->Arg(1000);

// Loading one file through its IO handler (read, parse, build), for a diagram of N states.
template <class Handler>
void LoadFile(benchmark::State& state, const std::string& extension, const std::string& text) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("engine_bench_anim" + extension);
    std::ofstream(path) << text;
    Handler handler;
    for (auto _ : state) benchmark::DoNotOptimize(handler.Load(path, path.filename(), Json::Value()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    std::filesystem::remove(path);
}

void BM_LoadAdg(benchmark::State& state) {
    LoadFile<AnimationDiagramIOHandler>(state, ".adg", RingDiagram(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoadAdg)->Arg(10)->Arg(200);

void BM_LoadAns(benchmark::State& state) {
    std::string s = R"({"clips": [)";
    for (int i = 0; i < state.range(0); ++i)
        s += (i ? "," : "") + std::string(R"({"key": "clip)") + std::to_string(i) +
             R"(", "value": {"spritesheet": 1, "framesPerSecond": 12, "loop": true,
                "invokes": [{"function": {"className": "A", "functionName": "Step"}, "frame": 3}]}})";
    LoadFile<AnimationSetIOHandler>(state, ".ans", s + "]}");
}
BENCHMARK(BM_LoadAns)->Arg(10)->Arg(200);

} // namespace
