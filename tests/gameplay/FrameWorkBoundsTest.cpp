// Work bounds of animators and sequences, on a map as full as one gets: each row's animation set and
// sequence diagram are read from files by their loaders, run for a few frames, and must stay within
// the bounds of one update and of one frame, with one line per file and fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Limits.h"
#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "engine/FrameStart.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/Invoker.h"
#include "gameplay/QuorvelSystem.h"
#include "render/FrameTargets.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Quorvel.h"
#include "support/AnimationAssets.h"
#include "support/EcsFixture.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t FullMapEntities = Limits::MaxEntities - 1;  // a root and its leaves
constexpr std::size_t Searches = Limits::MaxSelectionWork / FullMapEntities;  // whole-map searches one selection may make
constexpr std::size_t FullSelection = Searches * FullMapEntities;              // the work of that many

// `count` selector steps searching the whole map for the root, as JSON.
std::string Searching(std::size_t count) {
    std::string steps;
    for (std::size_t i = 0; i < count; ++i) steps += std::string(i ? ", " : "") + R"({"filter": "Root", "source": 2})";
    return R"("selector": {"instructions": [)" + steps + "]}";
}

// An invoker of "Missing"."Hit" (a class no assembly has) with the selector, as JSON members.
std::string MissingCall(const std::string& selector) {
    return R"("function": {"className": "Missing", "functionName": "Hit"})" + (selector.empty() ? "" : ", " + selector);
}

// An animation set of `clips` looping clips "c", "c1", ... over the one-sprite sheet "$1" at `rate`
// frames a second, each with `invokes` invokes at frame 0 of the invoker members `call`.
std::string ClipSet(const std::string& rate, std::size_t invokes, const std::string& call, std::size_t clips = 1) {
    std::string list;
    for (std::size_t i = 0; i < invokes; ++i) list += std::string(i ? ", " : "") + "{" + call + R"(, "frame": 0})";
    std::string set;
    for (std::size_t c = 0; c < clips; ++c)
        set += std::string(c ? ", " : "") + R"({"key": "c)" + (c ? std::to_string(c) : "") +
               R"(", "value": {"spritesheet": $1, "framesPerSecond": )" + rate + R"(, "loop": true, "invokes": [)" + list + "]}}";
    return R"({"clips": [)" + set + "]}";
}

// A sequence diagram whose start state has the kind and fields given, leaving to itself once done:
// a state that finishes at once is entered again at every tick.
std::string Looping(const std::string& type, const std::string& data) {
    return R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": ")" + type + R"(", "data": {)" + data +
           R"(}}}}], "transitions": [{"key": 0, "value": {"from": [1], "to": 1}}]})";
}

std::string SettingAnimators(std::size_t searches) {
    return Looping("Set Animator Value", Searching(searches) + R"(, "condition": "go", "value": true)");
}

class FrameWorkBoundsTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        DeltaTime = 1.0f / 60.0f;
        BuildMap();
    }
    void TearDown() override {
        EcsTest::TearDown();
        assets_.Clear();
        ResetClock();
    }

    // A fresh ECS holding the map.
    void Restart() {
        ShutdownECS();
        InitECS();
        BuildMap();
    }

    void BuildMap() {
        root_ = Named("Root");
        TransformManager& transforms = *GetSystem<TransformManager>();
        while (LivingEntities.size() < FullMapEntities) transforms.SetParent(GetComponent<Component_Transform>(Named("Leaf")), root_);
    }

    static Entity Named(const std::string& name) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e).name = name;
        return e;
    }

    // Writes `text` ("$1" standing for a one-sprite sheet) to the file under the asset root.
    void Write(const std::string& relative, std::string text) {
        for (std::size_t at; (at = text.find("$1")) != std::string::npos;) text.replace(at, 2, std::to_string(assets_.Sheet(1)));
        fs::create_directories((dir_.Path() / relative).parent_path());
        std::ofstream(dir_.Path() / relative) << text;
    }

    // The first `count` entities play the set's clip "c".
    void Animate(std::size_t count, Corvath::AssetUUID set) {
        const Corvath::AssetUUID diagram =
            assets_.Diagram(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"clipName": "c"}}}]})");
        for (Entity e = 0; e < count; ++e) {
            AddComponent<Component_ModelRenderer>(e);
            Component_Animator& animator = AddComponent<Component_Animator>(e);
            animator.diagram = diagram;
            animator.animSet = set;
            GetSystem<AnimatorSystem>()->OnEntityAdded(e);
        }
    }

    // The first `count` entities run the sequence.
    static void Sequence(std::size_t count, Corvath::AssetUUID diagram) {
        for (Entity e = 0; e < count; ++e) {
            AddComponent<Component_Quorvel>(e).diagram = diagram;
            GetSystem<QuorvelSystem>()->OnEntityAdded(e);
        }
    }

    Entity root_ = NoEntity;
    AnimationAssets assets_;
};

TEST_F(FrameWorkBoundsTest, OneUpdateAndOneFrameStayWithinTheirBoundsAndSaySoOncePerFile) {
    const std::string billion = "1e9";
    struct Line {
        std::string file;  // the file the line begins with
        std::string part;  // a part of it
    };
    struct Row {
        const char* name;
        std::string set;         // the animation set's text; none when empty
        std::size_t animators;   // entities playing it
        std::string sequence;    // the sequence diagram's text; none when empty
        std::size_t sequences;   // entities running it
        std::size_t frameWork;   // the selection work counted in each frame
        std::vector<Line> lines; // every line the row reports, in order
        // The work counted in the odd frames, when it differs: the frame's share goes round, and the
        // updates refused in one frame are served first in the next.
        std::size_t turnWork = 0;
    };
    const std::string set = "Animations/Row.ans";
    const std::string sequence = "Sequences/Row.mdg";
    const std::string dropped = "clip \"c\" would fire more than 64 invokes in one update; the time beyond is dropped";
    const std::string missing = "call of C# \"Missing\".\"Hit\" skipped: no loaded assembly has the class";
    const Row rows[] = {
        {"a billion frames a second, one invoke of a missing class", ClipSet(billion, 1, MissingCall("")), 1, "", 0,
         Limits::MaxInvokesPerAnimatorUpdate, {{set, missing}, {set, dropped}}},
        {"every entity at a billion frames a second", ClipSet(billion, 1, MissingCall("")), FullMapEntities, "", 0, Limits::MaxFrameSelectionWork,
         {{set, missing}, {set, dropped},
          {set, "a selector would take the selections of one frame, all sequences and animators together, past 262144 "
                "entities looked at (4999 living); refused, it selects nothing in that frame"}},
         // The 4096 updates before the first refused take three quarters; the 903 from it all they ask.
         Limits::MaxFrameSelectionWork - Limits::MaxSelectionWork + (FullMapEntities - 4096) * Limits::MaxInvokesPerAnimatorUpdate},
        {"as many invokes as a clip may have, one step a frame", ClipSet("61", Limits::MaxClipInvokes, MissingCall("")), 1, "", 0,
         Limits::MaxClipInvokes, {{set, missing}}},
        {"a thousand invokes", ClipSet(billion, 1000, MissingCall("")), 1, "", 0, 0,
         {{set, "refused, read as an empty set: clip \"c\" has 1000 invokes (at most 64)"}}},
        {"300,000 invokes, written short", ClipSet(billion, 300000, R"("className": "M")"), 1, "", 0, 0,
         {{set, "refused, read as an empty set: clip \"c\" has 300000 invokes (at most 64)"}}},
        {"an invoke's selector over the step bound", ClipSet("8", 1, MissingCall(Searching(Limits::MaxSelectorSteps + 1))), 1,
         "", 0, 0, {{set, "refused, read as an empty set: the selector of invoke 1 of clip \"c\" has 65 steps (at most 64)"}}},
        {"a set's selectors over the bound of a file",
         ClipSet(billion, Limits::MaxClipInvokes, MissingCall(Searching(Limits::MaxSelectorSteps)), 2), 1, "", 0, 0,
         {{set, "refused, read as an empty set: its selectors have 8192 steps in all (at most 4096)"}}},
        {"sixty-four searches of the map at each frame step", ClipSet(billion, 1, MissingCall(Searching(Limits::MaxSelectorSteps))),
         1, "", 0, FullSelection,
         {{set, "a selector would take the selections of one animator update past 65536 entities looked at (4999 living); "
                "refused, it selects nothing"}}},
        {"every entity making sixty-four searches", ClipSet(billion, 1, MissingCall(Searching(Limits::MaxSelectorSteps))),
         FullMapEntities, "", 0, 4 * FullSelection,
         {{set, "a selector would take the selections of one animator update past 65536"},
          {set, "a selector would take the selections of one frame, all sequences and animators together, past 262144"}}},
        {"every entity's sequence selecting just under the bound", "", 0, SettingAnimators(Searches), FullMapEntities,
         4 * FullSelection,
         {{sequence, "a selector would take the selections of one frame, all sequences and animators together, past 262144 "
                     "entities looked at (4999 living); refused, it selects nothing in that frame"}}},
        {"every entity's sequence calling a missing class", "", 0, Looping("Invoke C#", R"("invoker": {)" + MissingCall("") + "}"),
         FullMapEntities, FullMapEntities, {{sequence, missing}}},
        {"an animator and the sequences share the frame", ClipSet(billion, 1, MissingCall(Searching(Limits::MaxSelectorSteps))), 1,
         SettingAnimators(Searches), FullMapEntities, 4 * FullSelection,
         {{set, "a selector would take the selections of one animator update past 65536"},
          {sequence, "a selector would take the selections of one frame, all sequences and animators together"}}},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (index > 0) Restart();
        // Files of their own for each row: each line is given once per file.
        const std::string prefix = "Row" + std::to_string(++index);
        std::vector<Line> expected = row.lines;
        for (Line& line : expected) line.file.replace(line.file.find("Row"), 3, prefix);
        LogCapture log;
        if (!row.set.empty()) {
            const std::string file = "Animations/" + prefix + ".ans";
            Write(file, row.set);
            Animate(row.animators, assets_.Load<AnimationSet, AnimationSetIOHandler>(dir_.Path(), file));
        }
        if (!row.sequence.empty()) {
            const std::string file = "Sequences/" + prefix + ".mdg";
            Write(file, row.sequence);
            Sequence(row.sequences, assets_.Load<QuorvelDiagram, QuorvelDiagramIOHandler>(dir_.Path(), file));
        }
        for (int frame = 0; frame < 4; ++frame) {
            StartFrame();
            GetSystem<AnimatorSystem>()->Update();
            GetSystem<QuorvelSystem>()->Update();
            EXPECT_EQ(FrameSelectionWork(), frame % 2 && row.turnWork ? row.turnWork : row.frameWork) << "frame " << frame;
        }
        const std::vector<LogCapture::Line> lines = log.Lines();
        ASSERT_EQ(lines.size(), expected.size()) << log.Text();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text.rfind(expected[i].file + ": ", 0), 0u) << lines[i].text;
            EXPECT_NE(lines[i].text.find(expected[i].part), std::string::npos) << lines[i].text;
        }
    }
}

// The frame starts in one place: what every selection of a frame spends (a sequence's, a second update
// of a system, a selection made by no system) adds up until the next frame's start, which alone
// counts it afresh, with the pass table's current image.
TEST_F(FrameWorkBoundsTest, TheFrameStartAloneRestartsTheFrameState) {
    const std::string file = "Sequences/Searching.mdg";
    Write(file, SettingAnimators(1));
    Sequence(1, assets_.Load<QuorvelDiagram, QuorvelDiagramIOHandler>(dir_.Path(), file));
    const SelectorInstructions search{SelectorInstruction{"Root", SelectorInstruction::Living}};
    for (int frame = 0; frame < 3; ++frame) {
        FrameTargets.currentImage = FrameTarget::Composite;  // as a row that passes its image on leaves it
        StartFrame();
        EXPECT_EQ(FrameSelectionWork(), 0u) << "frame " << frame;
        EXPECT_EQ(FrameTargets.currentImage, FrameTarget::Count) << "frame " << frame;
        GetSystem<QuorvelSystem>()->Update();
        GetSystem<AnimatorSystem>()->Update();
        GetSystem<QuorvelSystem>()->Update();  // a system's update run again in the same frame
        EXPECT_EQ(SelectEntities(search, root_).size(), 1u);  // a selection made outside the systems
        GetSystem<AnimatorSystem>()->Update();
        EXPECT_EQ(FrameSelectionWork(), 3 * FullMapEntities) << "frame " << frame;
    }
}

// Heavy animators spend the frame's work before any sequence runs, in every frame: the frame's share
// goes round, so the sequence's selections still go through, and no frame passes its bound.
TEST_F(FrameWorkBoundsTest, HeavyAnimatorsLeaveTheSequencesTheirTurn) {
    Write("Animations/Heavy.ans", ClipSet("1e9", 1, MissingCall(Searching(Limits::MaxSelectorSteps))));
    Animate(8, assets_.Load<AnimationSet, AnimationSetIOHandler>(dir_.Path(), "Animations/Heavy.ans"));
    Write("Sequences/Beside.mdg", SettingAnimators(1));
    Sequence(1, assets_.Load<QuorvelDiagram, QuorvelDiagramIOHandler>(dir_.Path(), "Sequences/Beside.mdg"));
    LogCapture log;
    int served = 0;
    for (int frame = 0; frame < 15; ++frame) {
        StartFrame();
        GetSystem<AnimatorSystem>()->Update();
        EXPECT_GE(FrameSelectionWork(), 3 * FullSelection) << "frame " << frame;  // the animators spend most of it
        const std::size_t before = FrameSelectionWork();
        GetSystem<QuorvelSystem>()->Update();
        served += FrameSelectionWork() - before == FullMapEntities;  // its one search of the map went through
        EXPECT_LE(FrameSelectionWork(), Limits::MaxFrameSelectionWork) << "frame " << frame;
    }
    EXPECT_GE(served, 2);
}

} // namespace
