// Documents of the engine's own formats through their real loaders: a top level that is not an object
// reads as empty with one line naming the file; a value of the wrong kind at any depth (a number its
// field cannot hold, whatever its size; a member that is not an object, a boolean or a string where
// one belongs) ends the load with the asset load report, which names the file, the way to the value
// and the reason; an id that is not an id reads as no asset, and a start that names no state is kept,
// each with one line naming the file, the way and the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/AssetLoadError.h"
#include "core/Log.h"
#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimationSet.h"
#include "gameplay/QuorvelDiagram.h"
#include "render/Material.h"
#include "scene/Prefab.h"
#include "scene/PrefabIOHandler.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Loads the file `relative` of `dir` with its kind's handler; answers how many elements the asset
// holds (components, transitions, clips, states, or for a material its "slotSize").
using Load = std::function<std::size_t(const TempDir& dir, const std::string& relative)>;

// Turns a counting function into a Load. Handler appears only inside a nested type name, so it
// cannot be deduced and the caller has to name it; AssetType then ties the counter to what that
// handler loads.
template <class Handler>
Load Loader(std::size_t (*count)(const typename Handler::AssetType&)) {
    // The path is passed twice: joined to the folder to find the file, and on its own as the name.
    // The expected lines hold the short name, which stays the same from run to run while the
    // temporary folder does not.
    return [count](const TempDir& dir, const std::string& relative) {
        // A new handler for each load, so no state of it carries over from one row to the next.
        Handler handler;
        // The load result is a temporary that lives to the end of this statement. Only the number
        // leaves, so no reference into the asset is kept.
        return count(handler.LoadWithMeta(dir / relative, relative).asset);
    };
}

// Components and children are added up, so a row that expects one element may hold one or the
// other but not both. The root is dereferenced unchecked: even a prefab read as empty must have
// one.
std::size_t PrefabCount(const Prefab& p) { return p.root->components.size() + p.root->children.size(); }
// Transitions are what counts for this kind, so a row about a state or a start point still needs
// one transition to load as holding one element.
std::size_t TransitionCount(const AnimationDiagram& d) { return d.transitions.size(); }
std::size_t ClipCount(const AnimationSet& s) { return s.clips.size(); }
std::size_t StateCount(const QuorvelDiagram& d) { return d.states.size(); }
// The declared number is counted, not the slots read, so {"slotSize": 1} without any slots counts
// as one.
std::size_t SlotSize(const Material& m) { return m.slotSize; }

// Ties a path to the loader for its format. The path is both the place the text is written to and
// the key that rows are looked up by.
struct Kind {
    const char* file;
    Load load;
};

// A row can only use a path listed here. Each kind added also gets the three top-level checks of
// the first test, which loops over this table.
const Kind Kinds[] = {
    {"Prefabs/p.pfb", Loader<PrefabIOHandler>(PrefabCount)},
    {"Animations/Hero.adg", Loader<AnimationDiagramIOHandler>(TransitionCount)},
    {"Animations/Hero.ans", Loader<AnimationSetIOHandler>(ClipCount)},
    {"Sequences/Intro.mdg", Loader<QuorvelDiagramIOHandler>(StateCount)},
    {"Materials/m.matj", Loader<MaterialIOHandler>(SlotSize)},
};

const Kind& KindOf(const std::string& file) {
    // The whole path is compared, not the extension, so a row with another file name of the same
    // format finds no loader.
    for (const Kind& kind : Kinds)
        if (file == kind.file) return kind;
    // Throws instead of answering a default, so a mistyped path in a row cannot pass as some other
    // format.
    throw std::logic_error("no loader for " + file);
}

// The file loads to nothing, with one warning line; "" : it loads without a line, holding one element.
struct Row {
    // Must equal one of the paths in Kinds.
    const char* file;
    std::string text;
    // The later tests reuse the struct with their own meaning here: the text that follows the file
    // name in a fatal line, or the one warning of a load that still succeeds.
    std::string warning;
};

TEST(DocumentValues, ATopLevelThatIsNotAnObjectReadsAsEmptyWithOneLine) {
    const std::string array = "[1]", text = "\"x\"", number = "5";
    std::vector<Row> rows;
    // Three rows for each kind, one for each top level that is not an object: an array, a string
    // and a number. Five kinds make fifteen rows.
    for (const Kind& kind : Kinds) {
        const std::string file = kind.file;
        rows.push_back({kind.file, array, file + ": the top level is an array, not an object; read as empty"});
        rows.push_back({kind.file, text, file + ": the top level is a string, not an object; read as empty"});
        rows.push_back({kind.file, number, file + ": the top level is a number, not an object; read as empty"});
    }
    // One valid document for each kind. These show that every counter can answer 1, so the 0
    // expected of the rows above means an empty asset and not a counter that sees nothing.
    rows.push_back({"Prefabs/p.pfb", R"({"Name": "p", "allchild": [{}]})", ""});
    rows.push_back({"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"from": [1], "to": 2}}]})", ""});
    rows.push_back({"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"framesPerSecond": 8}}]})", ""});
    rows.push_back({"Sequences/Intro.mdg", R"({"states": [{"key": 1, "value": {"data": {"type": "Wait For Duration"}}}]})", ""});
    rows.push_back({"Materials/m.matj", R"({"slotSize": 1})", ""});

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " holding " + row.text);
        // A new folder for each row, as many rows write to the same path.
        TempDir dir;
        dir.Write(row.file, row.text);
        // Opened just before the load, so that the lines captured are those of this row.
        LogCapture log;
        const std::size_t held = KindOf(row.file).load(dir, row.file);
        if (row.warning.empty()) {
            EXPECT_EQ(held, 1u);
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
            continue;
        }
        EXPECT_EQ(held, 0u);
        // Guards the indexing on the next line. A failed ASSERT leaves the whole test, so the rows
        // after it do not run.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].text, row.warning);
    }
}

// Loads the file as a load worker does; answers the line the asset load report gives when the load
// fails ("" when it loads), with the working directory a fresh folder for the report's log file.
std::string FatalLine(const std::string& file, const std::string& text) {
    TempDir dir(true);
    dir.Write(file, text);
    LogCapture log;
    try {
        // The lookup is inside the try as well, so a path without a loader is reported like a
        // failed load and shows as a text mismatch.
        KindOf(file).load(dir, file);
    } catch (...) {
        // The report logs its fatal line and then throws AssertionFailure. That is swallowed here,
        // because the line is read from the capture afterwards. The call has to stay inside the
        // outer handler, since std::current_exception is null once no exception is being handled.
        try {
            ReportAssetLoadFailure(file, std::current_exception());
        } catch (const AssertionFailure&) {
        }
    }
    std::string fatal;
    // Fatal lines are joined without a separator, so a second one would spoil the exact comparison
    // made by the caller. Lines of other levels are left out and go unchecked.
    for (const LogCapture::Line& line : log.Lines())
        if (line.level == LogLevel::Fatal) fatal += line.text;
    return fatal;
}

// The expected way runs from the outermost key to the innermost and ends with the reason. For
// {"clips": [{"key": "idle", "value": {"loop": "yes"}}]} it is "clips", entry 0, "value", "loop",
// then "a string is not a boolean".
TEST(DocumentValues, AValueOfTheWrongKindAtAnyDepthEndsTheLoadNamingFileWayAndReason) {
    // Left open after "textCount" for the row to add its "allText" and close the brackets. The
    // count is 1 because a count of 0 reads no widget, and the bad entry would then go unread.
    const std::string ui = R"({"Name": "p", "allComponent": [{"type-name": "Component_UI", "textCount": 1, )";
    // A record is named by its index, its type and the "Name" of its node, which the prefix above
    // sets to "p".
    const std::string uiRecord = "component 0 (Component_UI) of node \"p\": ";
    // Left open where the type's value goes, so the row adds the type, its own "data" object and
    // the closing brackets. That is why "data" stands twice in the expected ways: the state's
    // data, then the data of its action.
    const std::string wait = R"({"states": [{"key": 1, "value": {"data": {"type": )";
    // 1e400 is above the largest double, about 1.8e308, so the message cannot show the number.
    // 1e39 still fits a double but not a float, whose largest value is about 3.4e38, so its
    // message prints it.
    const std::string beyond = "a number beyond the range of a double is out of the range of ";
    // The texts are compared whole, so punctuation matters: prefabs and materials write "slots"
    // entry 0, while diagrams and animation sets write "states": entry 0 with a colon. Entries
    // count from 0, so "two" in [1, "two"] is entry 1. Numbers are printed anew and not quoted
    // from the file: 5e9 appears as 5e+09 and 1e30 as 1e+30, while 4294967296, one more than 32
    // bits can hold, keeps its digits.
    const Row rows[] = {
        // a prefab's UI record and the base keys of every record
        {"Prefabs/p.pfb", ui + R"("allText": [5]}]})", uiRecord + "\"allText\" entry 0: a number is not an object"},
        {"Prefabs/p.pfb", ui + R"("allText": {"a": 1}}]})", uiRecord + "\"allText\": an object is not an array"},
        {"Prefabs/p.pfb", ui + R"("allText": [{"pos": [1, 2]}]}]})", uiRecord + "\"allText\" entry 0: \"pos\": an array is not a vector object"},
        {"Prefabs/p.pfb", ui + R"("allText": [{"textString": {"a": 1}}]}]})", uiRecord + "\"allText\" entry 0: \"textString\": an object is not a string"},
        {"Prefabs/p.pfb", ui + R"("allText": [{"blank": "yes"}]}]})", uiRecord + "\"allText\" entry 0: \"blank\": a string is not a boolean"},
        {"Prefabs/p.pfb", ui + R"("allText": [{"color": {"w": 1e400}}]}]})", uiRecord + "\"allText\" entry 0: \"color\": \"w\": " + beyond + "a float"},
        {"Prefabs/p.pfb", R"({"Name": "p", "allComponent": [{"type-name": "Component_Light", "isActive": "yes"}]})",
         "component 0 (Component_Light) of node \"p\": \"isActive\": a string is not a boolean"},
        {"Prefabs/p.pfb", R"({"Name": "p", "allComponent": [{"type-name": "Component_ModelRenderer", "planar": "yes"}]})",
         "component 0 (Component_ModelRenderer) of node \"p\": \"planar\": a string is not a boolean"},
        {"Prefabs/p.pfb", R"({"Name": "p", "allComponent": [{"type-name": "Component_AudioSource", "channelGroup": ["Sfx"]}]})",
         "component 0 (Component_AudioSource) of node \"p\": \"channelGroup\": an array is not a string"},
        {"Prefabs/p.pfb", R"({"Name": "p", "allComponent": [{"type-name": "Component_Emitter", "BaseModule": [1]}]})",
         "component 0 (Component_Emitter) of node \"p\": \"BaseModule\": an array is not an object"},
        // animation diagrams
        {"Animations/Hero.adg", R"({"states": [{"key": 1, "value": [1]}]})", "\"states\": entry 0: \"value\": an array is not an object"},
        {"Animations/Hero.adg", R"({"states": [{"key": 1, "value": {"data": []}}]})", "\"states\": entry 0: \"value\": \"data\": an array is not an object"},
        {"Animations/Hero.adg", R"({"states": [{"key": 1, "value": {"data": {"clipName": ["run"]}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"clipName\": an array is not a string"},
        {"Animations/Hero.adg", R"({"states": [{"key": 1, "value": {"groups": {"a": -1}}}]})",
         "\"states\": entry 0: \"value\": \"groups\": an object is not an array"},
        {"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"data": {"preserveProgress": "yes"}}}]})",
         "\"transitions\": entry 0: \"value\": \"data\": \"preserveProgress\": a string is not a boolean"},
        {"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"data": {"waitForLoopCount": 4294967296}}}]})",
         "\"transitions\": entry 0: \"value\": \"data\": \"waitForLoopCount\": 4294967296 is out of the range of a 32-bit integer"},
        {"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"from": [1, "two"]}}]})",
         "\"transitions\": entry 0: \"value\": \"from\": entry 1: a string is not a number"},
        {"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"priority": 1e400}}]})",
         "\"transitions\": entry 0: \"value\": \"priority\": " + beyond + "an unsigned 64-bit integer"},
        {"Animations/Hero.adg", R"({"conditions": [{"key": "run", "value": "on"}]})", "\"conditions\": entry 0: \"value\": a string is not a boolean"},
        {"Animations/Hero.adg", R"({"names": [5]})", "\"names\": entry 0: a number is not a {\"key\", \"value\"} object"},
        // animation sets
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": "run"}]})", "\"clips\": entry 0: \"value\": a string is not an object"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"loop": "yes"}}]})",
         "\"clips\": entry 0: \"value\": \"loop\": a string is not a boolean"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"invokes": [7]}}]})",
         "\"clips\": entry 0: \"value\": \"invokes\": entry 0: a number is not an object"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"invokes": [{"function": []}]}}]})",
         "\"clips\": entry 0: \"value\": \"invokes\": entry 0: \"function\": an array is not an object"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"invokes": [{"selector": {"instructions": [1]}}]}}]})",
         "\"clips\": entry 0: \"value\": \"invokes\": entry 0: \"selector\": \"instructions\": entry 0: a number is not an object"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"framesPerSecond": 1e39}}]})",
         "\"clips\": entry 0: \"value\": \"framesPerSecond\": 1e+39 is out of the range of a float"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"framesPerSecond": -1e400}}]})",
         "\"clips\": entry 0: \"value\": \"framesPerSecond\": " + beyond + "a float"},
        // sequence diagrams
        {"Sequences/Intro.mdg", wait + R"("Wait For Duration", "data": []}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"data\": an array is not an object"},
        {"Sequences/Intro.mdg", wait + R"("Set Camera Position", "data": {"curve": 5}}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"data\": \"curve\": a number is not an object"},
        {"Sequences/Intro.mdg", wait + R"("Set Camera Position", "data": {"start": {"position": 1}}}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"data\": \"start\": \"position\": a number is not a vector object"},
        {"Sequences/Intro.mdg", wait + R"("Set Panel Target", "data": {"end": []}}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"data\": \"end\": an array is not a vector object"},
        {"Sequences/Intro.mdg", wait + R"("Set Animator Value", "data": {"selector": "all"}}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"data\": \"selector\": a string is not an object"},
        {"Sequences/Intro.mdg", wait + R"("Invoke C#", "data": {"invoker": [1]}}}}]})",
         "\"states\": entry 0: \"value\": \"data\": \"data\": \"invoker\": an array is not an object"},
        {"Sequences/Intro.mdg", wait + R"({"name": "Load Map"}}}}]})", "\"states\": entry 0: \"value\": \"data\": \"type\": an object is not a string"},
        {"Sequences/Intro.mdg", R"({"transitions": [{"key": 0, "value": {"data": {"dontWaitForStateEnd": {}}}}]})",
         "\"transitions\": entry 0: \"value\": \"data\": \"dontWaitForStateEnd\": an object is not a boolean"},
        {"Sequences/Intro.mdg", R"({"states": [{"key": 1e30, "value": {}}]})",
         "\"states\": entry 0: \"key\": 1e+30 is out of the range of a 64-bit integer"},
        {"Sequences/Intro.mdg", R"({"states": [{"key": 1e400, "value": {}}]})",
         "\"states\": entry 0: \"key\": " + beyond + "a 64-bit integer"},
        // materials
        {"Materials/m.matj", R"({"slotSize": 1, "slots": [5]})", "\"slots\" entry 0: a number is not an object"},
        {"Materials/m.matj", R"({"slotSize": 1, "slots": {"a": 1}})", "\"slots\": an object is not an array"},
        {"Materials/m.matj", R"({"shader_doublesided": "yes"})", "\"shader_doublesided\": a string is not a boolean"},
        {"Materials/m.matj", R"({"slotSize": 1, "slots": [{"type": 35670, "name": "b", "bool": "yes"}]})",
         "\"slots\" entry 0: \"bool\": a string is not a boolean"},
        {"Materials/m.matj", R"({"diffuseColour": {"x": 1e400}})", "\"diffuseColour\": \"x\": " + beyond + "a float"},
        {"Materials/m.matj", R"({"slotSize": 5e9})", "\"slotSize\": 5e+09 is out of the range of an unsigned 32-bit integer"},
        {"Materials/m.matj", R"({"slotSize": 1, "slots": [{"type": 5126, "name": "f", "float": 1e39}]})",
         "\"slots\" entry 0: \"float\": 1e+39 is out of the range of a float"},
        {"Materials/m.matj", R"({"slotSize": 1, "slots": [{"type": 5126, "name": "f", "float": 1e400}]})",
         "\"slots\" entry 0: \"float\": " + beyond + "a float"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The file name is added here, so these rows hold only the way and the reason, unlike the
        // warning rows of the other tests, which start with the file.
        EXPECT_EQ(FatalLine(row.file, row.text), "Failed to load asset \"" + std::string(row.file) + "\": " + row.warning);
    }
}

// These values do not end the load. A bad id becomes no asset and a start that names no state is
// kept, and in both cases the rest of the document has to come through.
TEST(DocumentValues, AnIdThatIsNotAnIdAndAStartThatNamesNoStateLoadWithOneLine) {
    // Left open at the value of "spritesheet", so a row supplies the id and then closes the clip,
    // the list and the document.
    const std::string clip = R"({"clips": [{"key": "idle", "value": {"spritesheet": )";
    // Begins with the file name, because the warning itself carries it and no report adds it
    // afterwards.
    const std::string clipWay = "Animations/Hero.ans: \"clips\": entry 0: \"value\": \"spritesheet\": ";
    const std::string noAsset = "; read as no asset";
    // Declares one slot, which is also the one element that the count below expects of a material.
    const std::string slot = R"({"slotSize": 1, "slots": [{"type": 35678, "name": "t", "textureData": )";
    const std::string noState = " names no state of the diagram; a runtime starts in no state";
    // The id rows sit on both sides of the limit: 18446744073709551615, the largest unsigned
    // 64-bit number, loads without a line, and one more is out of range. Null also loads without a
    // line. For the start point, a group with the key -1 does not make -1 a state, while a start
    // of 1 with a state 1 is accepted silently. 2147483648 is one more than a signed 32-bit
    // integer holds and must still be named in full.
    const Row rows[] = {
        {"Animations/Hero.ans", clip + R"("5"}}]})", clipWay + "a string is not an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"(1e39}}]})", clipWay + "1e+39 is out of the range of an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"(1e400}}]})", clipWay + "a number beyond the range of a double is out of the range of an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"(-1}}]})", clipWay + "-1 is out of the range of an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"(18446744073709551616}}]})", clipWay + "18446744073709551616 is out of the range of an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"(2.5}}]})", clipWay + "2.5 is not a whole number, so not an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"([7]}}]})", clipWay + "an array is not an asset id" + noAsset},
        {"Animations/Hero.ans", clip + R"(18446744073709551615}}]})", ""},
        {"Animations/Hero.ans", clip + R"(null}}]})", ""},
        {"Materials/m.matj", R"({"StringTextureDiffuse": "5", "slotSize": 1})",
         "Materials/m.matj: \"StringTextureDiffuse\": a string is not an asset id" + noAsset},
        {"Materials/m.matj", R"({"shader": -7, "slotSize": 1})", "Materials/m.matj: \"shader\": -7 is out of the range of an asset id" + noAsset},
        {"Materials/m.matj", slot + R"(true}]})", "Materials/m.matj: \"slots\" entry 0: \"textureData\": a boolean is not an asset id" + noAsset},
        {"Prefabs/p.pfb", R"({"Name": "p", "allComponent": [{"type-name": "Component_ModelRenderer", "modelName": -2}]})",
         "Prefabs/p.pfb: component 0 (Component_ModelRenderer) of node \"p\": \"modelName\": -2 is out of the range of an asset id" + noAsset},
        {"Prefabs/p.pfb", R"({"Name": "p", "allchild": [{}], "instanceData": [{"target": "5"}]})",
         "Prefabs/p.pfb: instance 0 of node \"p\": \"target\": a string is not an asset id" + noAsset},
        {"Animations/Hero.adg", R"({"startPoint": 2147483648, "transitions": [{"key": 1, "value": {"to": 1}}]})",
         "Animations/Hero.adg: \"startPoint\": 2147483648" + noState},
        {"Animations/Hero.adg", R"({"startPoint": -1, "groups": [{"key": -1, "value": [1]}], "transitions": [{"key": 1, "value": {}}]})",
         "Animations/Hero.adg: \"startPoint\": -1" + noState},
        {"Animations/Hero.adg", R"({"startPoint": 1, "states": [{"key": 1, "value": {}}], "transitions": [{"key": 1, "value": {}}]})", ""},
        {"Sequences/Intro.mdg", R"({"startPoint": 2147483648, "states": [{"key": 1, "value": {}}]})",
         "Sequences/Intro.mdg: \"startPoint\": 2147483648" + noState},
        {"Sequences/Intro.mdg", R"({"startPoint": -1, "states": [{"key": 1, "value": {}}]})", "Sequences/Intro.mdg: \"startPoint\": -1" + noState},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TempDir dir;
        dir.Write(row.file, row.text);
        LogCapture log;
        // Each row carries one valid element beside the bad value, so a count of 1 shows that the
        // warning did not cost the rest of the document.
        EXPECT_EQ(KindOf(row.file).load(dir, row.file), 1u) << "the file loads, with its one element";
        // An empty warning stands for no line at all; otherwise exactly the one line is allowed.
        EXPECT_EQ(log.Texts(), LogCapture::OneOrNone(row.warning));
        // The texts alone would also match a line logged at a harsher level.
        for (const LogCapture::Line& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning);
    }
}

// Loads the file as a load worker does and reports a failure as the asset load pool does.
int LoadAndReport(const TempDir& dir, const std::string& file) {
    // The report leaves by throwing, and the guard stands around it so that the outcome becomes
    // the number the caller exits with.
    return RunGuarded([&] {
        try {
            KindOf(file).load(dir, file);
        } catch (...) {
            // Called inside the handler, while std::current_exception still refers to the load's
            // failure.
            ReportAssetLoadFailure(file, std::current_exception());
        }
        // Reached when the load succeeds. The test expects an exit code of 1, so a row that loads
        // after all is caught by the code as well as by the missing message.
        return 0;
    });
}

// Escapes a message for the death test's regular expression.
std::string Pattern(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        // Without the backslash, the pattern 1e+39 would mean a 1, one or more e and then 39, and
        // would not match the text 1e+39 itself. The dot in a file name would match any character.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Follows a failure to the end of the process, where the tests above stop at the log line. The
// suite name ends in DeathTest because googletest runs such suites before the others.
TEST(DocumentValuesDeathTest, ANumberItsFieldCannotHoldEndsTheLoadNamingFileFieldAndReason) {
    // Left open after the type, so each row adds one emitter module and closes the component, the
    // list and the prefab.
    const std::string emitter = R"({"Name": "p", "allComponent": [{"type-name": "Component_Emitter", )";
    // Some rows give the way from the component on and others start at the module; the pattern
    // below allows both. The limits are those of the field's type: -1 is below an unsigned range,
    // 18446744073709551616 is one above the largest unsigned 64-bit number, and 3000000000 is
    // above 2147483647, the largest signed 32-bit one.
    const Row rows[] = {
        {"Prefabs/p.pfb", emitter + R"("EmissionModule": {"burstList": [{"burstCount": 2e64}]}}]})",
         "component 0 (Component_Emitter) of node \"p\": \"EmissionModule\": \"burstList\" entry 0: \"burstCount\": "
         "2e+64 is out of the range of an unsigned 32-bit integer"},
        {"Prefabs/p.pfb", emitter + R"("BaseModule": {"maxParticles": -1}}]})",
         "component 0 (Component_Emitter) of node \"p\": \"BaseModule\": \"maxParticles\": -1 is out of the range of an "
         "unsigned 64-bit integer"},
        {"Prefabs/p.pfb", emitter + R"("BaseModule": {"seedValue": 18446744073709551616}}]})",
         "\"BaseModule\": \"seedValue\": 18446744073709551616 is out of the range of an unsigned 64-bit integer"},
        {"Prefabs/p.pfb", emitter + R"("ShapeModule": {"radius": 1e39}}]})",
         "\"ShapeModule\": \"radius\": 1e+39 is out of the range of a float"},
        {"Prefabs/p.pfb", emitter + R"("BaseModule": {"duration": "long"}}]})",
         "\"BaseModule\": \"duration\": a string is not a number"},
        {"Prefabs/p.pfb", R"({"Name": "p", "allComponent": [{"type-name": "Component_Light", "lightType": 3000000000}]})",
         "component 0 (Component_Light) of node \"p\": \"lightType\": 3000000000 is out of the range of a 32-bit integer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TempDir dir;
        dir.Write(row.file, row.text);
        // The block runs in a child process, so changing the working directory and exiting there
        // leave the test program as it was. Both the exit code and the error output have to match.
        // The part between the two escaped texts is a bare .* so that a row may leave out the
        // start of the way.
        EXPECT_EXIT(
            {
                std::filesystem::current_path(dir.Path());
                std::exit(LoadAndReport(dir, row.file));
            },
            testing::ExitedWithCode(1), Pattern("Failed to load asset \"" + std::string(row.file) + "\": ") + ".*" + Pattern(row.warning));
    }
}

} // namespace
