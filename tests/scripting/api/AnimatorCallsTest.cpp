// The animator natives of Template from C#, invoker selections calling real C# methods, and clip
// invokes traced frame by frame, including invokes that restart the clip, set a parameter,
// destroy their entity or reload the map.
#include <gtest/gtest.h>

#include "scripting/api/SceneCallsFixture.h"
#include "core/Clock.h"
#include "gameplay/AnimatorSystem.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "gameplay/Invoker.h"
#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "support/AnimationAssets.h"
#include "support/LogCapture.h"

namespace {

// Exercises the animator natives, invoker selections and clip invokes through small C# scripts,
// and compares the outcome with the C++ runtime state. The fixture builds entities with an
// InvokeLog script and, where needed, an animator whose clip advances one frame per update.
// Invoked methods leave their name and, for instance calls, the entity id in a static C# log,
// which tests read back as text such as "Hit 3". The log collects until Reset, so a test that
// wants the calls of a single update has to reset it first. InvokerTest adds a fixed hierarchy
// whose creation order supplies the ids in its expectations.
class AnimatorCallsTest : public SceneCallsTest {
protected:
    void SetUp() override {
        SceneCallsTest::SetUp();
        CallStatic("InvokeLog", "Reset");
        // ClipSet plays at 10 frames per second, so 0.1 s makes each update worth exactly one
        // frame; the traces below count frames by counting updates.
        DeltaTime = 0.1f;
    }
    void TearDown() override {
        ResetClock();
        SceneCallsTest::TearDown();
        assets_.Clear();
    }

    // A named entity with an InvokeLog script (or the class given), under the parent when given.
    static Entity Scripted(const std::string& name, Entity parent = NoEntity, const std::string& cls = "InvokeLog") {
        const Entity e = MakeEntity(name);
        if (parent != NoEntity) GetSystem<TransformManager>()->SetParent(GetComponent<Component_Transform>(e), parent);
        AddScripts(e, ScriptJson({cls}));
        Scripts().OnEntityAdded(e);
        return e;
    }

    // Gives the entity a model renderer and an animator on the diagram and set, and joins it.
    static Component_Animator& Animate(Entity e, Corvath::AssetUUID diagram, Corvath::AssetUUID set) {
        AddComponent<Component_ModelRenderer>(e);
        Component_Animator& animator = AddComponent<Component_Animator>(e);
        animator.diagram = diagram;
        animator.animSet = set;
        // The diagram and set are assigned before the entity joins, because tests expect the start
        // state to be readable right afterwards, before any update has run.
        Animators().OnEntityAdded(e);
        return animator;
    }

    // One state (1) playing clip "c": a looping sheet of `frames` at one frame per update, with the
    // invokes given as JSON objects.
    Corvath::AssetUUID ClipSet(std::uint32_t frames, const std::string& invokes) {
        return assets_.Set(R"({"clips": [{"key": "c", "value": {"spritesheet": )" + std::to_string(assets_.Sheet(frames)) +
                           R"(, "framesPerSecond": 10, "loop": true, "invokes": [)" + invokes + "]}}]}");
    }
    // Both states play clip "c", and the one transition (1 to 2 once "go" is true) preserves
    // progress, so the frame index runs on across the change of state. `extra` is spliced in
    // behind the transitions array and must therefore begin with a comma to keep the JSON valid.
    Corvath::AssetUUID OneStateDiagram(const std::string& extra = "") {
        return assets_.Diagram(R"({"startPoint": 1, "names": [{"key": 1, "value": "Idle"}, {"key": 2, "value": "Run"}],
            "conditions": [{"key": "go", "value": false}],
            "states": [{"key": 1, "value": {"data": {"clipName": "c"}}}, {"key": 2, "value": {"data": {"clipName": "c"}}}],
            "transitions": [{"key": 0, "value": {"from": [1], "to": 2, "conditions": [{"key": "go", "value": true}],
                                                 "data": {"preserveProgress": true}}}])" +
                               extra + "}");
    }

    static std::string Invoke(const std::string& function, std::uint64_t frame) {
        return R"({"function": {"className": "InvokeLog", "functionName": ")" + function + R"("}, "frame": )" +
               std::to_string(frame) + "}";
    }

    static AnimatorSystem& Animators() { return *GetSystem<AnimatorSystem>(); }
    static std::string Calls() { return CallStaticString("InvokeLog", "Calls"); }
    // Value types reach Mono as pointers to the C++ variable, while strings are passed as the
    // object itself; hence &e here, but ToMonoString without an ampersand in the tests.
    static std::string State(Entity e) { return CallText("AnimatorProbe", "State", {&e}); }
    // The (-1, -1, -1) given to Unbox differs from the zero vector that a missed anchor answers,
    // so a call that yields no value is not mistaken for a miss.
    static Vector3 Anchor(Entity e, std::uint32_t index) {
        return Unbox<Vector3>(Call("AnimatorProbe", "Anchor", {&e, &index}), Vector3{-1, -1, -1});
    }

    AnimationAssets assets_;
};

// Follows one animator through two plain updates, a parameter change that moves it to "Run", and a
// restart. The third update both advances the frame to 3 and takes the transition.
TEST_F(AnimatorCallsTest, ValuesRestartAndStateNameFromCSharp) {
    Entity e = Scripted("e");
    Component_Animator& animator = Animate(e, OneStateDiagram(), ClipSet(4, ""));
    EXPECT_EQ(State(e), "Idle");
    Animators().Update();
    Animators().Update();
    EXPECT_EQ(animator.runtime.frameIndex, 2u);

    MonoBoolean yes = 1;
    Call("AnimatorProbe", "Set", {&e, ToMonoString("unknown"), &yes});
    // An unknown name must not be added to the parameters: the map still holds just the "go" that
    // the diagram declares.
    EXPECT_EQ(animator.runtime.parameters, (ConditionMap{{"go", false}}));
    Call("AnimatorProbe", "Set", {&e, ToMonoString("go"), &yes});
    EXPECT_TRUE(animator.runtime.parameters.at("go"));
    Animators().Update();
    EXPECT_EQ(State(e), "Run");

    // A leftover fraction is planted so that the zero expected below proves that Restart clears
    // the accumulator as well as the frame index.
    animator.runtime.frameAccumulator = 0.5f;
    Call("AnimatorProbe", "Restart", {&e});
    EXPECT_EQ(animator.runtime.frameIndex, 0u);
    EXPECT_EQ(animator.runtime.frameAccumulator, 0.0f);
    // Restart rewinds the playback position but not the picture: frame 3, reached by the third
    // update, stays the displayed one until the animator steps again.
    EXPECT_EQ(animator.runtime.displayedFrame, 3u);
}

// Each entity lacks a different link of the chain from entity to state name: the animator, the
// diagram, the start point or the name. State must answer an empty string for all of them, and Set
// and Restart must return without effect.
TEST_F(AnimatorCallsTest, MissesAnswerTheMissValue) {
    const Entity plain = Scripted("plain");  // no animator, no renderer
    const Entity noDiagram = Scripted("noDiagram");
    Animate(noDiagram, 0, 0);
    const Entity noStart = Scripted("noStart");
    Animate(noStart, assets_.Diagram(R"({"states": [{"key": 1, "value": {}}], "names": [{"key": 1, "value": "S"}]})"), 0);
    const Entity unnamed = Scripted("unnamed");
    Animate(unnamed, assets_.Diagram(R"({"startPoint": 1, "states": [{"key": 1, "value": {}}]})"), 0);
    // Besides the four prepared entities, the loop passes NoEntity and two ids that this test
    // never created, since a script can hand over any number.
    for (Entity e : {plain, noDiagram, noStart, unnamed, NoEntity, Entity{4999}, Entity{123456}}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(State(e), "");
        MonoBoolean yes = 1;
        Call("AnimatorProbe", "Set", {&e, ToMonoString("go"), &yes});
        Call("AnimatorProbe", "Restart", {&e});
        EXPECT_EQ(Anchor(e, 0), Vector3Zero);
    }
}

TEST_F(AnimatorCallsTest, AnchorsOfTheCurrentSprite) {
    const Entity e = Scripted("e");
    AddComponent<Component_ModelRenderer>(e);
    Component_ModelRenderer& renderer = GetComponent<Component_ModelRenderer>(e);
    renderer.texture = assets_.Sheet(3, 2);  // anchor a of frame f at (a, f, a * 100 + f)
    struct Row {
        std::uint32_t sprite;
        std::uint32_t index;
        Vector3 expected;
    };
    // With three frames of two anchors each, sprite 2 and index 1 give (1, 2, 102): the anchor,
    // the frame, and 1 * 100 + 2. The largest unsigned index is included because a check written
    // as index + 1 <= count would wrap to 0 and let it through.
    const Row rows[] = {
        {0, 0, {0, 0, 0}}, {2, 0, {0, 2, 2}}, {2, 1, {1, 2, 102}}, {1, 1, {1, 1, 101}},
        {0, 2, Vector3Zero},           // index at the anchor count
        {3, 0, Vector3Zero},           // sprite outside the sheet
        {0, 0xFFFFFFFFu, Vector3Zero},
    };
    for (const Row& row : rows) {
        renderer.spriteIndex = row.sprite;
        EXPECT_EQ(Anchor(e, row.index), row.expected) << row.sprite << " " << row.index;
    }
    // A sheet without anchors has a count of 0, so even index 0 is out of range.
    renderer.texture = assets_.Sheet(3, 0);
    renderer.spriteIndex = 0;
    EXPECT_EQ(Anchor(e, 0), Vector3Zero);
}

// Root(0) with children Owner(1), A(2), B(3, an InvokeLogChild), A(4); Owner with children A(5), X(6).
class InvokerTest : public AnimatorCallsTest {
protected:
    // The order of creation matters: it hands out the ids 0 to 6 that the rows and their expected
    // calls are written with. Inserting an entity here shifts all later ones.
    void SetUp() override {
        AnimatorCallsTest::SetUp();
        const Entity root = Scripted("Root");
        owner_ = Scripted("Owner", root);
        Scripted("A", root);
        Scripted("B", root, "InvokeLogChild");
        Scripted("A", root);
        Scripted("A", owner_);
        Scripted("X", owner_);
        // Clears the log once more, so nothing recorded while the hierarchy was being built can
        // show up in a test's calls.
        CallStatic("InvokeLog", "Reset");
    }

    Entity owner_ = NoEntity;
};

// Runs each invoker from its JSON and compares the whole log, so the number and order of the calls
// count too. When nothing is selected, a single invoker falls back to a static call, seen as
// "Ping" without an id, whereas one that is not single calls nothing.
TEST_F(InvokerTest, SelectionTraces) {
    struct Row {
        const char* name;
        const char* json;  // the invoker; calls "Hit" unless it names another method
        Entity owner;
        const char* calls;
    };
    // Source 0 steps to the parent, 1 to the children and 2 to all living entities; a filter keeps
    // only entities of that name. For the row with steps 2, 0, 1: all seven entities have the
    // parents 0 and 1, whose children are 1 to 4 and then 5 and 6, so the root drops out and the
    // rest are called in that order.
    const Row rows[] = {
        {"no steps, not single: the owner", R"({})", 1, "Hit 1"},
        {"no steps, single: the owner", R"({"single": true})", 1, "Hit 1"},
        {"single: the first child of the name", R"({"single": true, "selector": {"instructions": [{"filter": "A", "source": 1}]}})",
         1, "Hit 5"},
        {"single: no such child makes the static call",
         R"({"single": true, "function": {"className": "InvokeLog", "functionName": "Ping"},
             "selector": {"instructions": [{"filter": "Z", "source": 1}]}})",
         1, "Ping"},
        {"single: a parentless owner's parent is none",
         R"({"single": true, "function": {"className": "InvokeLog", "functionName": "Ping"},
             "selector": {"instructions": [{"source": 0}]}})",
         0, "Ping"},
        {"every living entity in creation order", R"({"selector": {"instructions": [{"source": 2}]}})", 1,
         "Hit 0;Hit 1;Hit 2;Hit 3;Hit 4;Hit 5;Hit 6"},
        {"living entities of a name", R"({"selector": {"instructions": [{"filter": "A", "source": 2}]}})", 6, "Hit 2;Hit 4;Hit 5"},
        {"single: the first living entity of a name", R"({"single": true, "selector": {"instructions": [{"filter": "A", "source": 2}]}})",
         0, "Hit 2"},
        {"parent then children of a name: the siblings", R"({"selector": {"instructions": [{"source": 0}, {"filter": "A", "source": 1}]}})",
         1, "Hit 2;Hit 4"},
        {"... and the entity itself when it bears the name",
         R"({"selector": {"instructions": [{"source": 0}, {"filter": "A", "source": 1}]}})", 2, "Hit 2;Hit 4"},
        {"siblings select their parent once", R"({"selector": {"instructions": [{"source": 1}, {"source": 0}]}})", 1,
         "Hit 1"},
        {"an entity found twice in a step is called once, at its first place",
         R"({"selector": {"instructions": [{"source": 2}, {"source": 0}, {"source": 1}]}})", 1, "Hit 1;Hit 2;Hit 3;Hit 4;Hit 5;Hit 6"},
        {"a parent of another name selects nothing", R"({"selector": {"instructions": [{"filter": "Nope", "source": 0}]}})", 1, ""},
        {"an unknown source selects nothing", R"({"selector": {"instructions": [{"source": 7}]}})", 1, ""},
        {"single with an unknown source makes the static call",
         R"({"single": true, "function": {"className": "InvokeLog", "functionName": "Ping"},
             "selector": {"instructions": [{"source": -1}]}})",
         1, "Ping"},
        {"a derived script class answers", R"({"single": true, "selector": {"instructions": [{"source": 0}, {"filter": "B", "source": 1}]}})",
         1, "Hit 3"},
        {"names on the object itself win",
         R"({"className": "InvokeLog", "functionName": "Hit", "function": {"className": "Nobody", "functionName": "Nothing"}})", 6,
         "Hit 6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Invoker invoker = Invoker::FromJson(AnimationAssets::Parse(row.json));
        // Rows that name their own method, nested or on the object itself, arrive with a class
        // name and are left alone; the others get the logging method.
        if (invoker.className.empty()) {
            invoker.className = "InvokeLog";
            invoker.functionName = "Hit";
        }
        CallStatic("InvokeLog", "Reset");
        invoker.Invoke(row.owner);
        EXPECT_EQ(Calls(), row.calls);
    }
}

// Selectors that would multiply their selection at every step stay within the living entities, and
// a selection past the limit is cut with a warning naming the file the selector came from.
TEST_F(InvokerTest, SelectionsAreBounded) {
    // The owner now has ten children. If duplicates were kept, those ten would select the owner
    // ten times and then a hundred children, growing tenfold with each of the twelve rounds below.
    for (int i = 0; i < 8; ++i)
        GetSystem<TransformManager>()->SetParent(GetComponent<Component_Transform>(MakeEntity("C")), owner_);
    std::string steps = R"({"source": 2})";
    for (int i = 0; i < 12; ++i) steps += R"(, {"source": 0}, {"source": 1})";
    Invoker multiplying;
    {
        // FromJson takes the asset name from the file being loaded at that moment, so parsing has
        // to happen inside this scope. The invoker is declared outside because its copy of the
        // name is used after the scope has ended.
        const LoadingFile loading("Animations/Hostile.ans");
        multiplying = Invoker::FromJson(AnimationAssets::Parse(R"({"selector": {"instructions": [)" + steps + "]}}"));
    }
    EXPECT_EQ(multiplying.asset, "Animations/Hostile.ans");
    // Every living entity but the root remains, since the last step selects children and the root
    // is nobody's child.
    EXPECT_EQ(SelectEntities(multiplying.instructions, owner_, multiplying.asset).size(), LivingEntities.size() - 1);

    while (LivingEntities.size() <= Limits::MaxSelectedEntities) MakeEntity("Many");
    LogCapture log;
    const SelectorInstructions everyone{{"", SelectorInstruction::Living}};
    // The loop above stops at one entity more than the limit, so both passes are cut, but only the
    // first may log.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(SelectEntities(everyone, owner_, "Sequences/Everyone.mdg").size(), Limits::MaxSelectedEntities);
    ASSERT_EQ(log.Lines().size(), 1u);  // once per file
    EXPECT_NE(log.Lines()[0].text.find("Sequences/Everyone.mdg: a selector selects"), std::string::npos);
}

// The first call reloads the (empty) map: every selected entity is gone, and none is called.
TEST_F(InvokerTest, EntitiesGoneAfterAnEarlierCallAreSkipped) {
    const Invoker invoker = Invoker::FromJson(AnimationAssets::Parse(
        R"({"function": {"className": "InvokeLog", "functionName": "Reload"},
            "selector": {"instructions": [{"filter": "A", "source": 2}]}})"));
    // Entities 2, 4 and 5 are selected before the first call. The reload made by 2 removes the
    // other two, which therefore must be checked for life again right before their turn.
    invoker.Invoke(owner_);
    EXPECT_EQ(Calls(), "Reload 2");
    EXPECT_TRUE(LivingEntities.empty());
}

// The invokes fire by frame, not by file order: "Go" at frame 1 comes before "Hit" at frame 3. The
// log is reset before each update, so the brackets hold that update's calls alone.
TEST_F(AnimatorCallsTest, ClipInvokesFrameByFrame) {
    const Entity e = Scripted("e");
    // "Hit" at 3 and "Go" at 1, in that file order; "Go" sets the parameter the transition 1 -> 2
    // needs, and the same update takes it.
    Component_Animator& animator = Animate(e, OneStateDiagram(), ClipSet(4, Invoke("Hit", 3) + "," + Invoke("Go", 1)));
    std::string trace;
    for (int i = 0; i < 6; ++i) {
        CallStatic("InvokeLog", "Reset");
        Animators().Update();
        // Each entry reads frame:state[calls]. The first, "1:2[Go 0]", shows the state already
        // changed to 2 while the preserved progress keeps frame 1.
        trace += std::to_string(animator.runtime.frameIndex) + ":" + std::to_string(animator.runtime.currentState->id) + "[" +
                 Calls() + "] ";
    }
    EXPECT_EQ(trace, "1:2[Go 0] 2:2[] 3:2[Hit 0] 0:2[] 1:2[Go 0] 2:2[] ");
}

// The first update leaves frame 0 for 1 and still fires the invoke at 0. After that it fires on
// each wrap to 0, in updates 2 and 4. A sheet of two frames has the indices 0 and 1, so "Go" at 2
// is never reached.
TEST_F(AnimatorCallsTest, FrameZeroFiresAtTheFirstStepAndFramesPastTheEndNever) {
    const Entity e = Scripted("e");
    Animate(e, OneStateDiagram(), ClipSet(2, Invoke("Hit", 0) + "," + Invoke("Go", 2)));
    std::string trace;
    for (int i = 0; i < 4; ++i) {
        CallStatic("InvokeLog", "Reset");
        Animators().Update();
        trace += "[" + Calls() + "]";
    }
    EXPECT_EQ(trace, "[Hit 0][Hit 0][][Hit 0]");  // fires when frame 0 is reached by wrapping
}

// Update 2 reaches frame 2 and the restart puts it back to 0, so the trace shows 0 there. Updates
// 3 to 6 then run through 1, 2, 3 and 0 undisturbed, and update 8 restarts again.
TEST_F(AnimatorCallsTest, ARestartInsideAnInvoke) {
    const Entity e = Scripted("e");
    Component_Animator& animator = Animate(e, OneStateDiagram(), ClipSet(4, Invoke("Restart", 2)));
    std::string trace;
    for (int i = 0; i < 8; ++i) {
        Animators().Update();
        trace += std::to_string(animator.runtime.frameIndex);
    }
    // The restart sets the next invoke to the first; the invoke just fired then still counts, so the
    // invoke waits for the next pass.
    EXPECT_EQ(trace, "10123010");
    // The log is not reset inside the loop, so it holds both restarts, from updates 2 and 8.
    EXPECT_EQ(Calls(), "Restart 0;Restart 0");
}

// Destroying from an invoke only queues the entity. Its animator must stay valid until the update
// is over, and the walk must still reach the other entity.
TEST_F(AnimatorCallsTest, AnInvokeThatDestroysItsEntityDefersTheRemoval) {
    const Entity e = Scripted("e");
    const Entity other = Scripted("other");
    Component_Animator& first = Animate(e, OneStateDiagram(), ClipSet(4, Invoke("Die", 1)));
    Animate(other, OneStateDiagram(), ClipSet(4, ""));
    Animators().Update();
    EXPECT_EQ(Calls(), "Die 0");
    EXPECT_EQ(first.runtime.frameIndex, 1u);
    EXPECT_EQ(GetComponent<Component_Animator>(other).runtime.frameIndex, 1u);
    // From here on `first` refers to a removed component and must not be read; the other animator
    // is looked up anew instead.
    DestroyQueuedEntities();
    EXPECT_FALSE(IsLivingEntity(e));
    Animators().Update();
    EXPECT_EQ(GetComponent<Component_Animator>(other).runtime.frameIndex, 2u);
}

TEST_F(AnimatorCallsTest, AnInvokeThatReloadsTheMapEndsTheWalkOfTheOldWorld) {
    const std::string sheetSet = std::to_string(ClipSet(4, Invoke("Reload", 1)));
    const std::string quietSet = std::to_string(ClipSet(4, ""));
    const std::string diagram = std::to_string(OneStateDiagram());
    // The returned text leaves the entity's object open, so that the caller can append a child
    // list before closing it.
    auto animated = [&](const std::string& name, const std::string& set) {
        return R"({"Name":")" + name + R"(","allComponent":[{"type-name":" Component_Transform","scale":{"x":1,"y":1,"z":1}},
            {"type-name":" Component_Mono","isActive":true,"allClass":[{"className":"InvokeLog"}]},
            {"type-name":"Component_ModelRenderer","isActive":true,"spriteAnimation":true},
            {"type-name":" Component_Animator","isActive":true,"diagram":)" + diagram + R"(,"animSet":)" + set + "}]";
    };
    // The child comes after the reloading root, so a walk that went on after the reload would have
    // a further animator to step. The id 300 must match the menu map's prefab in the settings
    // below.
    Load("maps/anim.pfb", animated("reloader", sheetSet) + R"(,"allchild":[)" + animated("later", quietSet) + "}]}", 300);
    std::istringstream settings(R"({"menuMap":{"prefab":300}})");
    MapSettingsFromJson(ParseJsonStream(settings));
    RequestMenuMap();
    ApplyMapChangeRequest();
    ASSERT_EQ(Names(), "reloader,later");
    // The root's id is kept now, because the update below replaces the whole world and the log
    // names the entity that made the call.
    const Entity oldRoot = LivingEntities.front();
    Animators().Update();
    EXPECT_EQ(Calls(), "Reload " + std::to_string(oldRoot));
    ASSERT_EQ(Names(), "reloader,later");
    // The reloaded world's animators start afresh and were not advanced by the walk that the reload ended.
    for (const Entity e : LivingEntities) {
        const AnimatorRuntime& runtime = GetComponent<Component_Animator>(e).runtime;
        EXPECT_EQ(runtime.frameIndex, 0u) << T(e).name;
        EXPECT_EQ(runtime.currentClipName, "") << T(e).name;
    }
    const Entity newRoot = LivingEntities.front();
    CallStatic("InvokeLog", "Reset");
    // The new world has to work as the old one did: its root reaches frame 1 in this update and
    // reloads once more, now logged under its own id.
    Animators().Update();
    EXPECT_EQ(Calls(), "Reload " + std::to_string(newRoot));
}

} // namespace
