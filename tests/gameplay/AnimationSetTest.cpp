/*
 * Checks how animation clips are read from JSON, what is written back, and how odd input is
 * treated. The tests hand JSON text to ReadSet and look at the resulting clips, or turn the set
 * back into text with Written and compare that. Where a clip needs a sheet that can be bound, a
 * local AnimationAssets creates it first and its id is spliced into the text. The last test passes
 * ReadSet itself to a table-driven checker.
 */
#include <gtest/gtest.h>

#include "gameplay/AnimationSet.h"
#include "support/AnimationAssets.h"
#include "support/HostileJson.h"
#include "support/TempDir.h"

namespace {

AnimationSet ReadSet(const std::string& json) { return AnimationSet::FromJson(AnimationAssets::Parse(json)); }
// Sets are compared as text: two sets count as equal here when they serialise to the same styled
// JSON.
std::string Written(const AnimationSet& set) { return set.ToJson().toStyledString(); }

TEST(AnimationSetTest, ClipKeysAndDefaults) {
    AnimationAssets assets;
    const Corvath::AssetUUID sheet = assets.Sheet(4);
    // The list has three entries but two distinct names. The second "walk", with rate 1, must not
    // replace the first, so 12.5 is the rate expected below.
    const AnimationSet set = ReadSet(R"({"clips": [
        {"key": "walk", "value": {"spritesheet": )" + std::to_string(sheet) + R"(, "framesPerSecond": 12.5,
            "loop": true, "reverse": true, "flipHorizontal": true,
            "invokes": [{"function": {"className": "A", "functionName": "f"}, "frame": 5},
                        {"className": "B", "functionName": "g", "function": {"className": "X", "functionName": "y"},
                         "frame": 2, "single": true, "selector": {"instructions": [{"filter": "n", "source": 1}, {}]}}]}},
        {"key": "walk", "value": {"framesPerSecond": 1}},
        {"key": "idle", "value": {}}]})");
    ASSERT_EQ(set.clips.size(), 2u);
    const AnimationClip& walk = set.clips.at("walk");
    EXPECT_EQ(walk.spritesheet.GetUUID(), sheet);
    EXPECT_TRUE(walk.spritesheet.IsBound());
    EXPECT_FLOAT_EQ(walk.framesPerSecond, 12.5f);
    EXPECT_TRUE(walk.loop && walk.reverse && walk.flipHorizontal);
    // The invoke for frame 5 stands before the one for frame 2, so this also shows that reading
    // does not sort by frame.
    ASSERT_EQ(walk.invokes.size(), 2u);  // file order
    EXPECT_EQ(walk.invokes[0].className, "A");
    EXPECT_EQ(walk.invokes[0].frame, 5u);
    EXPECT_FALSE(walk.invokes[0].single);
    EXPECT_TRUE(walk.invokes[0].instructions.empty());
    EXPECT_EQ(walk.invokes[1].className, "B");  // the names on the object itself win
    EXPECT_EQ(walk.invokes[1].functionName, "g");
    EXPECT_TRUE(walk.invokes[1].single);
    // The empty object in the instruction list still counts as an entry; it gets an empty filter
    // and source 0.
    ASSERT_EQ(walk.invokes[1].instructions.size(), 2u);
    EXPECT_EQ(walk.invokes[1].instructions[0].filter, "n");
    EXPECT_EQ(walk.invokes[1].instructions[0].source, 1);
    EXPECT_EQ(walk.invokes[1].instructions[1].filter, "");
    EXPECT_EQ(walk.invokes[1].instructions[1].source, 0);
    EXPECT_EQ(walk.loopCount, 0);
    const AnimationClip& idle = set.clips.at("idle");
    EXPECT_EQ(idle.spritesheet.GetUUID(), 0u);
    EXPECT_EQ(idle.framesPerSecond, 0.0f);
    EXPECT_FALSE(idle.loop || idle.reverse || idle.flipHorizontal);
    EXPECT_TRUE(idle.invokes.empty());
}

TEST(AnimationSetTest, SpritesheetValuesThatNameNoTexture) {
    // A negative, fractional, quoted, boolean or container value is no error: the clip is still
    // created and its sheet id is 0.
    for (const char* value : {"-1", "2.5", "\"12\"", "true", "null", "[]", "{}", "-0.5"}) {
        const AnimationSet set = ReadSet(std::string(R"({"clips": [{"key": "c", "value": {"spritesheet": )") + value + "}}]}");
        EXPECT_EQ(set.clips.at("c").spritesheet.GetUUID(), 0u) << value;
    }
    // A number written with a decimal point is accepted when it is whole, so 17.0 gives id 17.
    EXPECT_EQ(ReadSet(R"({"clips": [{"key": "c", "value": {"spritesheet": 17.0}}]})").clips.at("c").spritesheet.GetUUID(), 17u);
}

TEST(AnimationSetTest, RoundTripThroughJsonAndFile) {
    AnimationAssets assets;
    const std::string json = R"({"clips": [{"key": "a", "value": {"spritesheet": )" + std::to_string(assets.Sheet(3)) +
                             R"(, "framesPerSecond": 8, "loop": true,
        "invokes": [{"function": {"className": "C", "functionName": "m"}, "frame": 2, "single": true,
                     "selector": {"instructions": [{"filter": "x", "source": 2}]}}]}},
        {"key": "b", "value": {"reverse": true}}]})";
    const AnimationSet set = ReadSet(json);
    // The comparison is between two written forms, not with the input text, because writing
    // normalises: absent settings and empty lists get a fixed form.
    EXPECT_EQ(Written(ReadSet(Written(set))), Written(set));
    const Json::Value written = set.ToJson();
    // Clip "b" has no invokes, and an empty list is written as null, not as an empty array.
    EXPECT_TRUE(written["clips"][1]["value"]["invokes"].isNull());
    EXPECT_TRUE(written["clips"][0]["value"]["invokes"][0]["function"].isObject());
    // The reader accepts the names on the invoke itself too, but the writer puts them in the
    // nested "function" object.
    EXPECT_FALSE(written["clips"][0]["value"]["invokes"][0].isMember("className"));
    EXPECT_TRUE(AnimationSet().ToJson()["clips"].isNull());
    // Indexing a missing member also yields null, so the check above cannot tell a null "clips"
    // from an absent one; this one can.
    EXPECT_TRUE(AnimationSet().ToJson().isMember("clips"));

    TempDir dir;
    AnimationSetIOHandler io;
    // Starts as the number 1 so that finding null after Save proves that Save overwrote it.
    Json::Value meta(1);
    io.Save(dir.Path() / "s.ans", "s.ans", set, meta);
    EXPECT_TRUE(meta.isNull());
    EXPECT_EQ(Written(io.Load(dir.Path() / "s.ans", "s.ans", Json::Value())), Written(set));
    EXPECT_TRUE(io.Load(dir.Path() / "missing.ans", "missing.ans", Json::Value()).clips.empty());
}

TEST(AnimationSetTest, UnboundSheetIsWrittenAsZero) {
    // No sheet is created for this id. Reading keeps the number, but writing gives 0, so a load
    // and save without the sheet loses the reference. The round-trip test therefore uses a real
    // sheet.
    const AnimationSet set = ReadSet(R"({"clips": [{"key": "c", "value": {"spritesheet": 987654321}}]})");
    EXPECT_EQ(set.clips.at("c").spritesheet.GetUUID(), 987654321u);
    EXPECT_EQ(set.ToJson()["clips"][0]["value"]["spritesheet"].asUInt64(), 0u);
}

TEST(AnimationSetTest, HostileFiles) {
    // A wrong container type is reported under its own key for "invokes" and "instructions", while
    // a bad number inside them, such as frame -2, is reported under the outer "clips". The two
    // rate rows sit on either side of the float limit of about 3.4e38: 3e38 fits, 1e300 does not.
    const std::vector<HostileRow> rows = {
        {"empty", "", nullptr},
        {"malformed", "{\"clips\": [", nullptr},
        {"clips null", R"({"clips": null})", nullptr},
        {"clips an object", R"({"clips": {"a": 1}})", "clips"},
        {"clip name a number", R"({"clips": [{"key": 3, "value": {}}]})", nullptr},
        {"clip name an object", R"({"clips": [{"key": {}, "value": {}}]})", "clips"},
        {"clip not an object", R"({"clips": [{"key": "a", "value": 3}]})", "clips"},
        {"invokes an object", R"({"clips": [{"key": "a", "value": {"invokes": {}}}]})", "invokes"},
        {"negative frame", R"({"clips": [{"key": "a", "value": {"invokes": [{"frame": -2}]}}]})", "clips"},
        {"instructions a number", R"({"clips": [{"key": "a", "value": {"invokes": [{"selector": {"instructions": 4}}]}}]})",
         "instructions"},
        {"source beyond 32 bits", R"({"clips": [{"key": "a", "value": {"invokes": [{"selector": {"instructions": [{"source": 9999999999}]}}]}}]})",
         "clips"},
        {"odd rates", R"({"clips": [{"key": "a", "value": {"framesPerSecond": -5}}, {"key": "b", "value": {"framesPerSecond": 3e38}},
                          {"key": "c", "value": {"framesPerSecond": 0}}]})", nullptr},
        {"a rate beyond a float", R"({"clips": [{"key": "b", "value": {"framesPerSecond": 1e300}}]})",
         "\"framesPerSecond\": 1e+300 is out of the range of a float"},
    };
    CheckHostileRows(rows, ReadSet, [](const AnimationSet&) {});
}

} // namespace
