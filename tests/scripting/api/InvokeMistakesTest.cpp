// Clip invokes and sequence states that call real C# with a mistake in the game's data (an entity
// without the script, a class or method that does not exist), and a clip whose rate would fire its
// invokes thousands of times an update: the calls that can be made are made, the others skipped,
// each mistake reported once per file, and play goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scripting/api/SceneCallsFixture.h"
#include "core/Clock.h"
#include "core/Limits.h"
#include "engine/FrameStart.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/QuorvelSystem.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Quorvel.h"
#include "support/AnimationAssets.h"
#include "support/LogCapture.h"

namespace {

// Root(0, InvokeLog) with children Has(1, InvokeLog), Bare(2, no scripts), Other(3, a Counter script).
class InvokeMistakesTest : public SceneCallsTest {
protected:
    void SetUp() override {
        SceneCallsTest::SetUp();
        DeltaTime = 0.1f;
        const Entity root = Child("Root", NoEntity, "InvokeLog");
        Child("Has", root, "InvokeLog");
        Child("Bare", root, "");
        Child("Other", root, "Counter");
        CallStatic("InvokeLog", "Reset");
    }
    void TearDown() override {
        ResetClock();
        SceneCallsTest::TearDown();
        assets_.Clear();
    }

    static Entity Child(const std::string& name, Entity parent, const std::string& cls) {
        const Entity e = MakeEntity(name);
        if (parent != NoEntity) GetSystem<TransformManager>()->SetParent(GetComponent<Component_Transform>(e), parent);
        if (!cls.empty()) {
            AddScripts(e, ScriptJson({cls}));
            Scripts().OnEntityAdded(e);
        }
        return e;
    }

    // The asset in a file of that name holding `text`, read by its loader; "$1" stands for the id of
    // a one-sprite sheet.
    template <class T, class Handler>
    Corvath::AssetUUID FromFile(const std::string& relative, std::string text) {
        for (std::size_t at; (at = text.find("$1")) != std::string::npos;) text.replace(at, 2, std::to_string(assets_.Sheet(1)));
        std::filesystem::create_directories((dir_.Path() / relative).parent_path());
        std::ofstream(dir_.Path() / relative) << text;
        return assets_.Load<T, Handler>(dir_.Path(), relative);
    }

    // The entity runs the sequence diagram (none: 0), from its start.
    static void Sequence(Entity e, Corvath::AssetUUID diagram) {
        Component_Quorvel* sequence = TryGetComponent<Component_Quorvel>(e);
        (sequence ? *sequence : AddComponent<Component_Quorvel>(e)).diagram = diagram;
        GetSystem<QuorvelSystem>()->OnEntityAdded(e);
    }

    // The entity plays the animation diagram with the set (none: 0), from its start.
    static void Animate(Entity e, Corvath::AssetUUID diagram, Corvath::AssetUUID set) {
        if (!TryGetComponent<Component_ModelRenderer>(e)) AddComponent<Component_ModelRenderer>(e);
        Component_Animator* animator = TryGetComponent<Component_Animator>(e);
        if (!animator) animator = &AddComponent<Component_Animator>(e);
        animator->diagram = diagram;
        animator->animSet = set;
        GetSystem<AnimatorSystem>()->OnEntityAdded(e);
    }

    static std::string Calls() { return CallStaticString("InvokeLog", "Calls"); }

    AnimationAssets assets_;
};

// An invoker of InvokeLog's method with the selector steps and the single flag, as JSON members.
std::string InvokerOf(const std::string& method, const std::string& steps = "", bool single = false,
                 const std::string& cls = "InvokeLog") {
    return R"("function": {"className": ")" + cls + R"(", "functionName": ")" + method + R"("}, "single": )" +
           (single ? "true" : "false") + R"(, "selector": {"instructions": [)" + steps + "]}";
}

// One looping clip "c" of one sprite at `rate` frames a second, invoking at frame 0.
std::string ClipSet(const std::string& rate, const std::string& call) {
    return R"({"clips": [{"key": "c", "value": {"spritesheet": $1, "framesPerSecond": )" + rate +
           R"(, "loop": true, "invokes": [{)" + call + R"(, "frame": 0}]}}]})";
}

// A sequence whose one state invokes the call, entered again at every tick.
std::string InvokeSequence(const std::string& call) {
    return R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"type": "Invoke C#", "data": {"invoker": {)" + call +
           R"(}}}}}], "transitions": [{"key": 0, "value": {"from": [1], "to": 1}}]})";
}

std::string Repeated(const std::string& call, std::size_t times) {
    std::string calls;
    for (std::size_t i = 0; i < times; ++i) calls += (i ? ";" : "") + call;
    return calls;
}

TEST_F(InvokeMistakesTest, CallsThatCannotBeMadeAreSkippedAndReportedOncePerFile) {
    struct Row {
        const char* name;
        bool sequence;     // a sequence diagram, else an animation set played by an animator
        std::string text;  // the file
        Entity owner;
        std::string calls;  // InvokeLog's calls in each frame
        const char* line;   // a part of the one line naming the file; none when null
    };
    const Row rows[] = {
        {"a sequence calling every living entity, one without any script", true,
         InvokeSequence(InvokerOf("Hit", R"({"source": 2})")), 0, "Hit 0;Hit 1",
         "call of C# \"InvokeLog\".\"Hit\" skipped: entity 2 \"Bare\" has no script of the class"},
        {"a sequence calling a sibling with another script", true,
         InvokeSequence(InvokerOf("Hit", R"({"source": 0}, {"filter": "Other", "source": 1})", true)), 1, "",
         "call of C# \"InvokeLog\".\"Hit\" skipped: entity 3 \"Other\" has no script of the class"},
        {"a clip's invoke on its owner without any script", false, ClipSet("10", InvokerOf("Hit")), 2, "",
         "call of C# \"InvokeLog\".\"Hit\" skipped: entity 2 \"Bare\" has no script of the class"},
        {"a clip's invoke on every child", false, ClipSet("10", InvokerOf("Hit", R"({"source": 1})")), 0, "Hit 1",
         "call of C# \"InvokeLog\".\"Hit\" skipped: entity 2 \"Bare\" has no script of the class"},
        {"a method the class does not have", true, InvokeSequence(InvokerOf("Nope")), 1, "",
         "call of C# \"InvokeLog\".\"Nope\" skipped: the class has no method of that name without parameters"},
        {"a class no assembly has", false, ClipSet("10", InvokerOf("Hit", "", false, "Nobody")), 1, "",
         "call of C# \"Nobody\".\"Hit\" skipped: no loaded assembly has the class"},
        {"a single selection that finds none calls the static method", true,
         InvokeSequence(InvokerOf("Ping", R"({"filter": "Z", "source": 1})", true)), 1, "Ping", nullptr},
        {"a billion frames a second fires as many invokes as one update may", false, ClipSet("1e9", InvokerOf("Hit")), 1,
         Repeated("Hit 1", Limits::MaxInvokesPerAnimatorUpdate),
         "clip \"c\" would fire more than 64 invokes in one update; the time beyond is dropped"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = (row.sequence ? "Sequences/Row" : "Animations/Row") + std::to_string(++index) +
                                 (row.sequence ? ".mdg" : ".ans");
        LogCapture log;
        if (row.sequence) {
            Sequence(row.owner, FromFile<QuorvelDiagram, QuorvelDiagramIOHandler>(file, row.text));
        } else {
            Animate(row.owner, assets_.Diagram(R"({"startPoint": 1, "states": [{"key": 1, "value": {"data": {"clipName": "c"}}}]})"),
                    FromFile<AnimationSet, AnimationSetIOHandler>(file, row.text));
        }
        for (int frame = 0; frame < 3; ++frame) {
            CallStatic("InvokeLog", "Reset");
            StartFrame();
            GetSystem<AnimatorSystem>()->Update();
            GetSystem<QuorvelSystem>()->Update();
            EXPECT_EQ(Calls(), row.calls) << "frame " << frame;
        }
        if (row.line) {
            ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
            EXPECT_EQ(log.Lines()[0].text.rfind(file + ": ", 0), 0u) << log.Text();
            EXPECT_NE(log.Lines()[0].text.find(row.line), std::string::npos) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
        // The next rows run without this one's sequence or animation.
        if (row.sequence)
            Sequence(row.owner, 0);
        else
            Animate(row.owner, 0, 0);
    }
}

} // namespace
