// Selector bounds: a sequence diagram whose selectors are too long is refused at load, naming the
// file; a selection whose steps would look at too many entities is refused when it runs, on a map
// as large as a real one gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/Limits.h"
#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/Invoker.h"
#include "gameplay/QuorvelDiagram.h"
#include "support/EcsFixture.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MapEntities = 4906;  // a large map: a root and its leaves

// `count` selector steps of one source, as JSON.
std::string SelectorSteps(std::size_t count, int source, const std::string& filter = "") {
    std::string steps;
    for (std::size_t i = 0; i < count; ++i)
        steps += std::string(i ? ", " : "") + R"({"filter": ")" + filter + R"(", "source": )" + std::to_string(source) + "}";
    return steps;
}

// A sequence diagram of `states` "Set Animator Value" states, each with the selector `steps`.
std::string DiagramOf(const std::string& steps, bool single, std::size_t states = 1) {
    std::string json = R"({"startPoint": 1, "states": [)";
    for (std::size_t i = 1; i <= states; ++i)
        json += std::string(i > 1 ? ", " : "") + R"({"key": )" + std::to_string(i) +
                R"(, "value": {"data": {"type": "Set Animator Value", "data": {"selector": {"instructions": [)" + steps +
                R"(]}, "single": )" + (single ? "true" : "false") + R"(, "condition": "go", "value": true}}}})";
    return json + "]}";
}

class InvokerTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        root_ = Named("Root");
        TransformManager& transforms = *GetSystem<TransformManager>();
        while (LivingEntities.size() < MapEntities) transforms.SetParent(GetComponent<Component_Transform>(Named("Leaf")), root_);
    }

    static Entity Named(const std::string& name) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e).name = name;
        return e;
    }

    // The diagram read from the file (a path relative to the asset root) holding `json`, as the asset
    // loader reads it.
    QuorvelDiagram Load(const std::string& file, const std::string& json) {
        const fs::path relative = file;
        fs::create_directories(dir_.Path() / relative.parent_path());
        std::ofstream(dir_.Path() / relative) << json;
        return QuorvelDiagramIOHandler().LoadWithMeta(dir_.Path() / relative, relative).asset;
    }

    Entity root_ = NoEntity;
};

TEST_F(InvokerTest, SelectorsOverTheirBoundsAreRefusedWithTheirFile) {
    constexpr std::size_t Refused = static_cast<std::size_t>(-1);
    const std::size_t searches = Limits::MaxSelectionWork / MapEntities;  // whole-map searches that fit
    std::string childrenAndParent;  // each pair looks at every leaf twice
    for (int i = 0; i < 7; ++i) childrenAndParent += std::string(i ? ", " : "") + SelectorSteps(1, 1) + ", " + SelectorSteps(1, 0);
    struct Row {
        const char* name;
        std::string diagram;
        std::size_t states;   // states the loaded diagram holds: 0 when it is refused
        std::size_t selects;  // entities the first state's selection finds from the root, or Refused
        const char* message;  // a part of the one warning, which names the file; none when null
    };
    const Row rows[] = {
        {"in range: one search of the map", DiagramOf(SelectorSteps(1, 2, "Leaf"), false), 1, Limits::MaxSelectedEntities,
         "a selector selects 4905 entities; only the first 1024"},
        {"in range: children, then their parent", DiagramOf(SelectorSteps(1, 1) + ", " + SelectorSteps(1, 0), false), 1, 1, nullptr},
        {"in range: as many searches as fit", DiagramOf(SelectorSteps(searches, 2, "Root"), false), 1, 1, nullptr},
        {"in range: single, as many searches as fit", DiagramOf(SelectorSteps(searches, 2, "Root"), true), 1, 1, nullptr},
        {"in range: as many steps as a selector may have", DiagramOf(SelectorSteps(Limits::MaxSelectorSteps, 0), false), 1, 0,
         nullptr},
        {"over the step bound", DiagramOf(SelectorSteps(Limits::MaxSelectorSteps + 1, 0), false), 0, 0,
         "refused, read as an empty diagram: the selector of state 1 has 65 steps (at most 64)"},
        {"over the step bound of a diagram",
         DiagramOf(SelectorSteps(Limits::MaxSelectorSteps, 0), false, Limits::MaxDiagramSelectorSteps / Limits::MaxSelectorSteps + 1), 0,
         0, "refused, read as an empty diagram: its selectors have 4160 steps in all (at most 4096)"},
        {"over the work bound", DiagramOf(SelectorSteps(searches + 1, 2, "Root"), false), 1, Refused,
         "a selector would look at more than 65536 entities in one selection (4906 living); refused, it selects nothing"},
        {"over the work bound, single", DiagramOf(SelectorSteps(searches + 1, 2, "Root"), true), 1, Refused,
         "a selector would look at more than 65536 entities"},
        {"over the work bound: children and their parent, seven times", DiagramOf(childrenAndParent, false), 1, Refused,
         "a selector would look at more than 65536 entities"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartSelectionFrame();  // each row a frame of its own
        LogCapture log;
        // A file per row: each warning is given once per file.
        const std::string file = "Sequences/Row" + std::to_string(++index) + ".mdg";
        const QuorvelDiagram diagram = Load(file, row.diagram);
        ASSERT_EQ(diagram.states.size(), row.states);
        if (row.states > 0) {
            const auto& state = dynamic_cast<const QuorvelStates::SetAnimatorValue&>(*diagram.states.begin()->second.object);
            EXPECT_EQ(state.asset, file);
            if (state.single) {
                const std::optional<Entity> one = SelectOneEntity(state.instructions, root_, state.asset);
                EXPECT_EQ(one.has_value(), row.selects != Refused);
                if (one) {
                    EXPECT_EQ(*one, root_);
                }
            } else {
                EXPECT_EQ(SelectEntities(state.instructions, root_, state.asset).size(), row.selects == Refused ? 0 : row.selects);
            }
        }
        if (row.message) {
            ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
            EXPECT_EQ(log.Lines()[0].text.rfind(file + ": ", 0), 0u) << log.Text();
            EXPECT_NE(log.Lines()[0].text.find(row.message), std::string::npos) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
    }
}

// The game's own sequences are within every bound.
TEST_F(InvokerTest, TheGamesSequencesAreWithinTheBounds) {
    std::size_t diagrams = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ENGINE_GAME_DIR) / "Game Assets")) {
        if (entry.path().extension() != ".mdg") continue;
        ++diagrams;
        LogCapture log;
        const QuorvelDiagram diagram = QuorvelDiagramIOHandler().LoadWithMeta(entry.path(), entry.path().filename()).asset;
        EXPECT_FALSE(diagram.states.empty()) << entry.path();
        EXPECT_EQ(SelectorBoundFault(diagram), "") << entry.path();
        EXPECT_EQ(log.Text(), "") << entry.path();
    }
    EXPECT_GT(diagrams, 0u);
}

} // namespace
