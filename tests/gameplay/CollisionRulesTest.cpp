/*
 * Checks how PhysicsManager turns a text of '0' and '1' into a symmetric table of which of eight
 * layers interact. The helpers wrap a text in a settings document and list the pairs that
 * LayersInteract reports, so comparing whole lists catches stray bits as well as missing ones. The
 * mapping from pair to bit is tested on its own, because the expected pairs of the text cases rest
 * on it. Later tests cover documents without the key, values that must end the process, and
 * loading from the settings file.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "core/app/LoadingState.h"
#include "core/Log.h"
#include "gameplay/PhysicsManager.h"
#include "support/AudioManagerFixture.h"
#include "support/TempDir.h"

namespace {

Json::Value Document(const std::string& text) {
    std::istringstream in(text);
    return ParseJsonStream(in);
}

Json::Value WithRules(const Json::Value& rules) {
    Json::Value root(Json::objectValue);
    root["CollisionRules"] = rules;
    return root;
}

// Gives 8 * 9 / 2 = 36 pairs in ascending order, diagonal included. Expected lists are compared as
// vectors, so they must keep this order, with {0,0} before {2,5}.
std::vector<std::pair<int, int>> AllPairs() {
    std::vector<std::pair<int, int>> pairs;
    for (int lo = 0; lo < Limits::CollisionLayers; ++lo)
        for (int hi = lo; hi < Limits::CollisionLayers; ++hi) pairs.emplace_back(lo, hi);
    return pairs;
}

// The unordered layer pairs (lo <= hi) whose rule bit is set.
std::vector<std::pair<int, int>> InteractingPairs(const PhysicsManager& physics) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [lo, hi] : AllPairs())
        if (physics.LayersInteract(lo, hi)) pairs.emplace_back(lo, hi);
    return pairs;
}

// A 36-character text with one '1' at the given index from the left.
std::string OneAt(std::size_t index) {
    std::string text(Limits::CollisionRuleBits, '0');
    // A bitset text starts with its highest bit, so index i in a full text is bit 35 - i: index 18
    // sets bit 17.
    text[index] = '1';
    return text;
}

TEST(CollisionRuleBit, PairsStandRowByRowFromTheDiagonal) {
    const PhysicsManager physics;
    struct Case { int a, b, bit; };
    // The values fit 8 * lo + 7 - hi - offset[lo], with the row offsets checked in the next test.
    // For layers 2 and 5 that is 16 + 7 - 5 - 1 = 17, whichever layer is named first.
    const Case cases[] = {
        {5, 2, 17}, {2, 5, 17}, {0, 0, 7}, {0, 7, 0}, {1, 1, 14}, {1, 7, 8}, {6, 6, 34}, {6, 7, 33}, {7, 7, 35},
    };
    for (const Case& c : cases) EXPECT_EQ(physics.CollisionRuleBit(c.a, c.b), c.bit) << c.a << "," << c.b;

    // Every unordered pair has its own bit, and together they fill 0..35.
    std::vector<int> seen(Limits::CollisionRuleBits, 0);
    // Counting hits per bit shows both that no two pairs share a bit and that no bit is left over.
    for (const auto& [lo, hi] : AllPairs()) ++seen[static_cast<std::size_t>(physics.CollisionRuleBit(lo, hi))];
    for (int count : seen) EXPECT_EQ(count, 1);

    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 8}, {8, 8}, {-5, 3}})
        EXPECT_EQ(physics.CollisionRuleBit(a, b), -1) << a << "," << b;
}

TEST(CollisionRules, StartClearWithTheRowOffsets) {
    const PhysicsManager physics;
    EXPECT_TRUE(physics.CollisionRules.none());
    EXPECT_TRUE(InteractingPairs(physics).empty());
    // Entry lo equals lo * (lo - 1) / 2, the cells below the diagonal in the rows before it: row 3
    // skips 1 + 2 = 3.
    const std::array<std::int32_t, 8> offsets{0, 0, 1, 3, 6, 10, 15, 21};
    EXPECT_EQ(physics.CollisionRuleRowOffsets, offsets);
}

TEST(CollisionRules, TextsOfZerosAndOnes) {
    using Pairs = std::vector<std::pair<int, int>>;
    struct Case { const char* name; std::string text; Pairs pairs; };
    // Shorter texts still end at bit 0, so the leading '1' of eight characters is bit 7, layers 0
    // and 0. With 37 characters the first 36 keep their places: index 3 stays bit 32, layers 5 and
    // 5.
    const Case cases[] = {
        {"character 18 is layers 2 and 5", OneAt(18), {{2, 5}}},
        {"character 28 is layers 0 and 0", OneAt(28), {{0, 0}}},
        {"character 0 is layers 7 and 7", OneAt(0), {{7, 7}}},
        {"character 35 is layers 0 and 7", OneAt(35), {{0, 7}}},
        {"a 37th character is ignored", OneAt(3) + "1", {{5, 5}}},
        {"all ones", std::string(36, '1'), AllPairs()},
        {"short text fills the low bits", "10000000", {{0, 0}}},
        {"one character is bit 0", "1", {{0, 7}}},
        {"empty text gives no bits", "", {}},
        {"all zeros", std::string(36, '0'), {}},
    };
    for (const Case& c : cases) {
        PhysicsManager physics;
        physics.LoadCollisionRules(WithRules(c.text));
        EXPECT_EQ(InteractingPairs(physics), c.pairs) << c.name;
    }
}

TEST(CollisionRules, RulesAreSymmetricAndIgnoreLayersOutsideTheTable) {
    PhysicsManager physics;
    physics.LoadCollisionRules(WithRules(OneAt(18)));
    EXPECT_TRUE(physics.LayersInteract(5, 2));
    EXPECT_TRUE(physics.LayersInteract(2, 5));
    // With all the bits set, a false answer can only come from the layer numbers being out of
    // range.
    physics.LoadCollisionRules(WithRules(std::string(36, '1')));
    EXPECT_FALSE(physics.LayersInteract(0, 8));
    EXPECT_FALSE(physics.LayersInteract(-1, 0));
    EXPECT_FALSE(physics.LayersInteract(9, 9));
}

TEST(CollisionRules, WithoutTheKeyLayerZeroMeetsLayerZeroOnly) {
    // The array case holds a valid text of 36 ones but no key, so it must still end with the
    // default pair alone.
    const std::pair<const char*, Json::Value> documents[] = {
        {"null (missing or unreadable file)", Json::Value()},
        {"not JSON", Document("this is not json")},
        {"no key", Document(R"({"AudioManager": {"allSfx": null}})")},
        {"an array", Document("[\"111111111111111111111111111111111111\"]")},
    };
    for (const auto& [name, document] : documents) {
        PhysicsManager physics;
        physics.LoadCollisionRules(document);
        EXPECT_EQ(InteractingPairs(physics), (std::vector<std::pair<int, int>>{{0, 0}})) << name;
    }
}

TEST(CollisionRules, AMissingKeyAddsToTheRulesAndAPresentOneReplacesThem) {
    PhysicsManager physics;
    physics.LoadCollisionRules(WithRules(OneAt(18)));
    // The default only sets the {0,0} bit and leaves {2,5} in place, while the next load, which
    // has the key, clears both before setting {7,7}.
    physics.LoadCollisionRules(Json::Value());
    EXPECT_EQ(InteractingPairs(physics), (std::vector<std::pair<int, int>>{{0, 0}, {2, 5}}));
    physics.LoadCollisionRules(WithRules(OneAt(0)));
    EXPECT_EQ(InteractingPairs(physics), (std::vector<std::pair<int, int>>{{7, 7}}));
}

TEST(CollisionRulesDeathTest, BadValuesAreFatalNamingFileAndKey) {
    struct Case { const char* name; Json::Value rules; const char* pattern; };
    Json::Value array(Json::arrayValue);
    array.append("1");
    // Patterns are searched for within the error output, so a fragment is enough. The '2' at index
    // 36 must be reported although a valid character there is ignored.
    const Case cases[] = {
        {"bad character", Json::Value("0101x0"), "Settings/EditorSettings.json: \"CollisionRules\" holds a character "
                                                 "other than '0' and '1' at index 4: invalid bitset char"},
        {"bad character past the 36th", Json::Value(std::string(36, '0') + "2"), "at index 36: invalid bitset char"},
        {"blank", Json::Value(" "), "invalid bitset char"},
        {"number", Json::Value(101), "Settings/EditorSettings.json: \"CollisionRules\" is not a string"},
        {"bool", Json::Value(true), "\"CollisionRules\" is not a string"},
        {"null", Json::Value(), "\"CollisionRules\" is not a string"},
        {"array", array, "\"CollisionRules\" is not a string"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The statement runs in a child process, so neither the change of directory nor the exit
        // touches the test runner. The lambda returns 0 when loading succeeds, so an accepted
        // value would fail the expected exit code of 1.
        EXPECT_EXIT(
            {
                std::filesystem::current_path(dir.Path());
                std::exit(RunGuarded([&] {
                    PhysicsManager().LoadCollisionRules(WithRules(c.rules));
                    return 0;
                }));
            },
            ::testing::ExitedWithCode(1), c.pattern)
            << c.name;
    }
}

// The end of loading reads the file from the game folder and hands it to the registered physics.
using EditorSettingsTest = AudioManagerTest;

TEST_F(EditorSettingsTest, LoadingReadsTheRulesFromTheSettingsFile) {
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    // This must run before the file is written: it leaves {0,0} set, and the second load then
    // shows that the rules from the file replace it.
    LoadEditorSettings();  // no file
    EXPECT_EQ(InteractingPairs(physics), (std::vector<std::pair<int, int>>{{0, 0}}));

    dir_.Write("Settings/EditorSettings.json", "{\"CollisionRules\": \"" + OneAt(18) + "\"}");
    LoadEditorSettings();
    EXPECT_EQ(InteractingPairs(physics), (std::vector<std::pair<int, int>>{{2, 5}}));
}

} // namespace
