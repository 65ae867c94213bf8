// The worst frame of hostile animation sets and sequence diagrams, each beside an ordinary frame of
// the same map: 4,999 entities (a root and its leaves), the first of them animated or running a
// sequence. The hostile files are read by their loaders; the ordinary ones are a clip at 8 frames a
// second without invokes and a sequence that waits. A frame is the animators' and the sequences'
// updates; the worst of four frames is measured alternately with the worst of four ordinary frames,
// the components re-pointed between them (outside the timing). The counters give both medians and
// their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Median.h"
#include "assets/AssetWrapper.h"
#include "assets/TextureIOHandler.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "engine/Engine.h"
#include "engine/FrameStart.h"
#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/QuorvelSystem.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Quorvel.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t FullMapEntities = Limits::MaxEntities - 1;

std::string Searching(std::size_t count) {
    std::string steps;
    for (std::size_t i = 0; i < count; ++i) steps += std::string(i ? ", " : "") + R"({"filter": "Root", "source": 2})";
    return R"("selector": {"instructions": [)" + steps + "]}";
}

std::string MissingCall(const std::string& selector = "") {
    return R"("function": {"className": "Missing", "functionName": "Hit"})" + (selector.empty() ? "" : ", " + selector);
}

std::string OneClipSet(Corvath::AssetUUID sheet, const std::string& rate, std::size_t invokes, const std::string& call) {
    std::string list;
    for (std::size_t i = 0; i < invokes; ++i) list += std::string(i ? ", " : "") + "{" + call + R"(, "frame": 0})";
    return R"({"clips": [{"key": "c", "value": {"spritesheet": )" + std::to_string(sheet) + R"(, "framesPerSecond": )" + rate +
           R"(, "loop": true, "invokes": [)" + list + "]}}]}";
}

std::string Looping(const std::string& type, const std::string& data) {
    return R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": ")" + type + R"(", "data": {)" + data +
           R"(}}}}], "transitions": [{"key": 0, "value": {"from": [1], "to": 1}}]})";
}

struct Row {
    std::string set;  // the hostile set's text ("" none)
    std::uint32_t animators;
    std::string sequence;  // the hostile diagram's text ("" none)
    std::uint32_t sequences;
};

Row MakeRow(int index, Corvath::AssetUUID sheet) {
    const std::string billion = "1e9";
    const std::string settingAnimators =
        Looping("Set Animator Value", Searching(Limits::MaxSelectionWork / FullMapEntities) + R"(, "condition": "go", "value": true)");
    switch (index) {
    case 0:  // a billion frames a second, one invoke of a missing class, on the hero
        return {OneClipSet(sheet, billion, 1, MissingCall()), 1, "", 0};
    case 1:  // the same on every entity
        return {OneClipSet(sheet, billion, 1, MissingCall()), FullMapEntities, "", 0};
    case 2:  // 1,000 invokes (refused at load)
        return {OneClipSet(sheet, billion, 1000, MissingCall()), FullMapEntities, "", 0};
    case 3:  // 64 searches of the map at each frame step, on the hero
        return {OneClipSet(sheet, billion, 1, MissingCall(Searching(Limits::MaxSelectorSteps))), 1, "", 0};
    case 4:  // the same on every entity
        return {OneClipSet(sheet, billion, 1, MissingCall(Searching(Limits::MaxSelectorSteps))), FullMapEntities, "", 0};
    case 5:  // every entity's sequence selecting just under the bound of a selection
        return {"", 0, settingAnimators, FullMapEntities};
    default:  // every entity's sequence calling a missing class
        return {"", 0, Looping("Invoke C#", R"("invoker": {)" + MissingCall() + "}"), FullMapEntities};
    }
}

class BoundsMap {
public:
    explicit BoundsMap(int row) {
        InitECS();
        DeltaTime = 1.0f / 60.0f;
        const Entity root = Named("Root");
        while (LivingEntities.size() < FullMapEntities)
            GetSystem<TransformManager>()->SetParent(GetComponent<Component_Transform>(Named("Leaf")), root);
        Texture texture;
        texture.spriteCount = 1;
        sheet_ = Keep(Corvath::MakeAssetWrapper<Texture, TextureIOHandler>("/bench", "s.png", std::move(texture)));
        diagram_ = Keep(Corvath::MakeAssetWrapper<AnimationDiagram, AnimationDiagramIOHandler>(
            "/bench", "a.adg", AnimationDiagram(Parse(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"clipName": "c"}}}]})"))));
        const Row hostile = MakeRow(row, sheet_);
        animators_ = std::max<std::uint32_t>(hostile.animators, 1);
        sequences_ = std::max<std::uint32_t>(hostile.sequences, 1);
        ordinarySet_ = Load<AnimationSet, AnimationSetIOHandler>("Animations/Ordinary.ans", OneClipSet(sheet_, "8", 0, ""));
        ordinarySequence_ = Load<QuorvelDiagram, QuorvelDiagramIOHandler>(
            "Sequences/Ordinary.mdg", Looping("Wait For Duration", R"("duration": 2.5)"));
        hostileSet_ = hostile.set.empty() ? ordinarySet_ : Load<AnimationSet, AnimationSetIOHandler>("Animations/Hostile.ans", hostile.set);
        hostileSequence_ = hostile.sequence.empty()
                               ? ordinarySequence_
                               : Load<QuorvelDiagram, QuorvelDiagramIOHandler>("Sequences/Hostile.mdg", hostile.sequence);
        for (Entity e = 0; e < animators_; ++e) {
            AddComponent<Component_ModelRenderer>(e);
            AddComponent<Component_Animator>(e).diagram = diagram_;
        }
        for (Entity e = 0; e < sequences_; ++e) AddComponent<Component_Quorvel>(e);
    }
    ~BoundsMap() {
        ShutdownECS();
        fs::remove_all(root_);
        ResetClock();
    }

    // Points the animators and the sequences at the hostile files or the ordinary ones, from their start.
    void Point(bool hostile) {
        for (Entity e = 0; e < animators_; ++e) {
            GetComponent<Component_Animator>(e).animSet = hostile ? hostileSet_ : ordinarySet_;
            GetSystem<AnimatorSystem>()->OnEntityAdded(e);
        }
        for (Entity e = 0; e < sequences_; ++e) {
            GetComponent<Component_Quorvel>(e).diagram = hostile ? hostileSequence_ : ordinarySequence_;
            GetSystem<QuorvelSystem>()->OnEntityAdded(e);
        }
    }

    // The seconds of the slowest of `frames` frames.
    static double WorstFrame(int frames) {
        double worst = 0.0;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            StartFrame();
            GetSystem<AnimatorSystem>()->Update();
            GetSystem<QuorvelSystem>()->Update();
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return worst;
    }

private:
    static Entity Named(const char* name) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e).name = name;
        return e;
    }
    static Json::Value Parse(const std::string& text) {
        std::istringstream in(text);
        return ParseJsonStream(in);
    }
    Corvath::AssetUUID Keep(std::shared_ptr<Corvath::IAssetWrapper> wrapper) {
        kept_.push_back(wrapper);
        return wrapper->GetUUID();
    }
    template <class T, class Handler>
    Corvath::AssetUUID Load(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
        T asset = Handler().LoadWithMeta(root_ / relative, relative).asset;
        return Keep(Corvath::MakeAssetWrapper<T, Handler>(root_, relative, std::move(asset)));
    }

    fs::path root_ = fs::temp_directory_path() / "engine_bench_frame_bounds";
    std::vector<std::shared_ptr<Corvath::IAssetWrapper>> kept_;
    Corvath::AssetUUID sheet_ = 0, diagram_ = 0, ordinarySet_ = 0, ordinarySequence_ = 0, hostileSet_ = 0, hostileSequence_ = 0;
    std::uint32_t animators_ = 1, sequences_ = 1;
};

void BM_WorstFrame(benchmark::State& state) {
    const auto previous = SetLogSink([](LogLevel, const std::string&) {});  // each file's lines
    {
        BoundsMap map(static_cast<int>(state.range(0)));
        std::vector<double> ordinary, worst;
        for (auto _ : state) {
            map.Point(false);
            ordinary.push_back(BoundsMap::WorstFrame(4));
            map.Point(true);
            worst.push_back(BoundsMap::WorstFrame(4));
            state.SetIterationTime(worst.back());
        }
        SetRatioCounters(state, "ordinary_frame", ordinary, "worst_frame", worst);
    }
    SetLogSink(previous);
}
BENCHMARK(BM_WorstFrame)->ArgName("row")->DenseRange(0, 6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
