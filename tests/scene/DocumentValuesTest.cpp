// Documents of the engine's own formats through their real loaders: a top level that is not an object
// reads as empty with one line naming the file; a number its field cannot hold ends the load with the
// asset load report, which names the file, the field and the reason.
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

template <class Handler>
Load Loader(std::size_t (*count)(const typename Handler::AssetType&)) {
    return [count](const TempDir& dir, const std::string& relative) {
        Handler handler;
        return count(handler.LoadWithMeta(dir / relative, relative).asset);
    };
}

std::size_t PrefabCount(const Prefab& p) { return p.root->components.size() + p.root->children.size(); }
std::size_t TransitionCount(const AnimationDiagram& d) { return d.transitions.size(); }
std::size_t ClipCount(const AnimationSet& s) { return s.clips.size(); }
std::size_t StateCount(const QuorvelDiagram& d) { return d.states.size(); }
std::size_t SlotSize(const Material& m) { return m.slotSize; }

struct Kind {
    const char* file;
    Load load;
};

const Kind Kinds[] = {
    {"Prefabs/p.pfb", Loader<PrefabIOHandler>(PrefabCount)},
    {"Animations/Hero.adg", Loader<AnimationDiagramIOHandler>(TransitionCount)},
    {"Animations/Hero.ans", Loader<AnimationSetIOHandler>(ClipCount)},
    {"Sequences/Intro.mdg", Loader<QuorvelDiagramIOHandler>(StateCount)},
    {"Materials/m.matj", Loader<MaterialIOHandler>(SlotSize)},
};

const Kind& KindOf(const std::string& file) {
    for (const Kind& kind : Kinds)
        if (file == kind.file) return kind;
    throw std::logic_error("no loader for " + file);
}

// The file loads to nothing, with one warning line; "" : it loads without a line, holding one element.
struct Row {
    const char* file;
    std::string text;
    std::string warning;
};

TEST(DocumentValues, ATopLevelThatIsNotAnObjectReadsAsEmptyWithOneLine) {
    const std::string array = "[1]", text = "\"x\"", number = "5";
    std::vector<Row> rows;
    for (const Kind& kind : Kinds) {
        const std::string file = kind.file;
        rows.push_back({kind.file, array, file + ": the top level is an array, not an object; read as empty"});
        rows.push_back({kind.file, text, file + ": the top level is a string, not an object; read as empty"});
        rows.push_back({kind.file, number, file + ": the top level is a number, not an object; read as empty"});
    }
    rows.push_back({"Prefabs/p.pfb", R"({"Name": "p", "allchild": [{}]})", ""});
    rows.push_back({"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"from": [1], "to": 2}}]})", ""});
    rows.push_back({"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"framesPerSecond": 8}}]})", ""});
    rows.push_back({"Sequences/Intro.mdg", R"({"states": [{"key": 1, "value": {"data": {"type": "Wait For Duration"}}}]})", ""});
    rows.push_back({"Materials/m.matj", R"({"slotSize": 1})", ""});

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " holding " + row.text);
        TempDir dir;
        dir.Write(row.file, row.text);
        LogCapture log;
        const std::size_t held = KindOf(row.file).load(dir, row.file);
        if (row.warning.empty()) {
            EXPECT_EQ(held, 1u);
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
            continue;
        }
        EXPECT_EQ(held, 0u);
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].text, row.warning);
    }
}

// Loads the file as a load worker does and reports a failure as the asset load pool does.
int LoadAndReport(const TempDir& dir, const std::string& file) {
    return RunGuarded([&] {
        try {
            KindOf(file).load(dir, file);
        } catch (...) {
            ReportAssetLoadFailure(file, std::current_exception());
        }
        return 0;
    });
}

// Escapes a message for the death test's regular expression.
std::string Pattern(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

TEST(DocumentValuesDeathTest, ANumberItsFieldCannotHoldEndsTheLoadNamingFileFieldAndReason) {
    const std::string emitter = R"({"Name": "p", "allComponent": [{"type-name": "Component_Emitter", )";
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
        {"Animations/Hero.adg", R"({"transitions": [{"key": 1, "value": {"data": {"waitForLoopCount": 4294967296}}}]})",
         "\"transitions\": \"waitForLoopCount\": 4294967296 is out of the range of a 32-bit integer"},
        {"Animations/Hero.ans", R"({"clips": [{"key": "idle", "value": {"framesPerSecond": 1e39}}]})",
         "\"clips\": \"framesPerSecond\": 1e+39 is out of the range of a float"},
        {"Sequences/Intro.mdg", R"({"states": [{"key": 1e30, "value": {}}]})",
         "\"states\": \"key\": 1e+30 is out of the range of a 64-bit integer"},
        {"Materials/m.matj", R"({"slotSize": 5e9})", "\"slotSize\": 5e+09 is out of the range of an unsigned 32-bit integer"},
        {"Materials/m.matj", R"({"slotSize": 1, "slots": [{"type": 5126, "name": "f", "float": 1e39}]})",
         "\"slots\" entry 0: \"float\": 1e+39 is out of the range of a float"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TempDir dir;
        dir.Write(row.file, row.text);
        EXPECT_EXIT(
            {
                std::filesystem::current_path(dir.Path());
                std::exit(LoadAndReport(dir, row.file));
            },
            testing::ExitedWithCode(1), Pattern("Failed to load asset \"" + std::string(row.file) + "\": ") + ".*" + Pattern(row.warning));
    }
}

} // namespace
