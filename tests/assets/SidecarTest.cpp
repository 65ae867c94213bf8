/*
 * Checks how an asset's id and "data" pass through the sidecar, the ".smeta" file beside the
 * asset. The parameterized test writes one text asset and one sidecar text per table row, loads
 * both through NoteIOHandler, and compares the id, the data and whether a logged message names the
 * sidecar. The remaining tests go the other way: they call WriteMeta and then load the result
 * back, read its raw text, or look at the log when writing cannot work.
 */
#include <gtest/gtest.h>

#include "TestAssets.h"
#include "core/Json.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace Corvath;

namespace {

struct SidecarCase {
    const char* name;
    const char* sidecar;  // null: no sidecar file
    AssetUUID id;
    const char* data;     // expected "data" as JSON text; null: null data
    bool warns;           // a message naming the sidecar
};

// Ids must survive exactly. 9007199254740993 is 2^53 + 1, which no double holds, so it counts only
// when written as an integer; 9007199254740994.0 is refused because it is a double above 2^53. A
// refused uuid gives id 0 and a warning but leaves the data usable, as in the row with -5, where
// data 1 is still expected.
const SidecarCase sidecarCases[] = {
    {"none", nullptr, 0, nullptr, false},
    {"empty file", "", 0, nullptr, true},
    {"not json", "not json at all", 0, nullptr, true},
    {"data only", R"({"data": {"sprites": 4}})", 0, R"({"sprites": 4})", false},
    {"uuid only", R"({"uuid": 42})", 42, nullptr, false},
    {"both", R"({"uuid": 7, "data": {"a": [1, 2]}})", 7, R"({"a": [1, 2]})", false},
    {"data of another type", R"({"data": "text", "uuid": 3})", 3, R"("text")", false},
    {"comments", "// stored id\n{\n  /* the id */ \"uuid\": 99, // trailing\n  \"data\": {\"k\": 1}\n}\n", 99,
     R"({"k": 1})", false},
    // A sidecar that is not whole JSON is not used at all.
    {"truncated after uuid", R"({"uuid": 12, "data": {"k": )", 0, nullptr, true},
    {"truncated before uuid", R"({"data": {"k": 1}, "uu)", 0, nullptr, true},
    {"uuid 0", R"({"uuid": 0})", 0, nullptr, false},
    {"uuid max", R"({"uuid": 18446744073709551615})", 18446744073709551615u, nullptr, false},
    {"uuid above 2^53 as integer", R"({"uuid": 9007199254740993})", 9007199254740993u, nullptr, false},
    {"uuid integral double", R"({"uuid": 42.0})", 42, nullptr, false},
    {"uuid above 2^53 as double", R"({"uuid": 9007199254740994.0})", 0, nullptr, true},
    {"uuid exponent above 2^53", R"({"uuid": 1e18})", 0, nullptr, true},
    {"uuid above 2^64", R"({"uuid": 18446744073709551616})", 0, nullptr, true},
    {"uuid negative", R"({"uuid": -5, "data": 1})", 0, "1", true},
    {"uuid fraction", R"({"uuid": 4.5})", 0, nullptr, true},
    {"uuid string", R"({"uuid": "42"})", 0, nullptr, true},
    {"uuid bool", R"({"uuid": true})", 0, nullptr, true},
    {"uuid array", R"({"uuid": [42]})", 0, nullptr, true},
    {"uuid null (read as absent)", R"({"uuid": null})", 0, nullptr, false},
    {"top level array", R"([{"uuid": 42}])", 0, nullptr, true},
    {"top level number", "42", 0, nullptr, true},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SidecarCase.
void PrintTo(const SidecarCase& c, std::ostream* os) { *os << c.name; }

class SidecarTest : public testing::TestWithParam<SidecarCase> {};

TEST_P(SidecarTest, LoadWithMetaReadsIdAndData) {
    const SidecarCase& c = GetParam();
    TempDir root;
    const auto file = root.Write("Notes/a.txt", "hello");
    if (c.sidecar != nullptr) root.Write("Notes/a.txt.smeta", c.sidecar);
    LogCapture capture;
    const AssetLoadResult<NoteAsset> result = NoteIOHandler().LoadWithMeta(file, "Notes/a.txt");
    const std::string messages = capture.Text();
    EXPECT_EQ(result.id, c.id);
    EXPECT_EQ(result.asset.text, "hello");  // the asset loads whatever the sidecar holds
    if (c.data == nullptr) {
        EXPECT_TRUE(result.asset.meta.isNull()) << result.asset.meta;
    } else {
        // Comparing parsed values makes spacing and key order in the row's text irrelevant.
        std::istringstream in(c.data);
        EXPECT_EQ(result.asset.meta, ParseJsonStream(in));
    }
    // Comparing two booleans also fails a row that warns although it should stay quiet.
    EXPECT_EQ(messages.find("Notes/a.txt.smeta") != std::string::npos, c.warns) << messages;
}

INSTANTIATE_TEST_SUITE_P(Cases, SidecarTest, testing::ValuesIn(sidecarCases),
                         [](const testing::TestParamInfo<SidecarCase>& info) {
                             std::string name = info.param.name;
                             // gtest allows only letters, digits and underscores here, and the
                             // names must still differ after the replacement: "uuid 0" becomes
                             // "uuid_0".
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SidecarWriteTest, WriteMetaRoundTripsEveryId) {
    TempDir root;
    const auto file = root.Write("a.txt", "x");
    // The middle id would come back as 9007199254740992 after a detour through double. All passes
    // share one sidecar, so a write that did not replace it would return the previous id.
    for (const AssetUUID id : {AssetUUID{1}, AssetUUID{9007199254740993u}, AssetUUID{18446744073709551615u}}) {
        NoteIOHandler().WriteMeta(file, "a.txt", NoteAsset{"x", Json::Value(5)}, id);
        const AssetLoadResult<NoteAsset> back = NoteIOHandler().LoadWithMeta(file, "a.txt");
        EXPECT_EQ(back.id, id);
        EXPECT_EQ(back.asset.meta, Json::Value(5));
    }
}

TEST(SidecarWriteTest, DataIsWrittenBeforeUuid) {
    TempDir root;
    const auto file = root.Write("a.txt", "x");
    NoteIOHandler().WriteMeta(file, "a.txt", NoteAsset{"x", {}}, 3);
    std::ifstream in(root / "a.txt.smeta");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(text.find("\"data\""), text.find("\"uuid\"")) << text;
    EXPECT_NE(text.find("null"), std::string::npos) << text;
}

TEST(SidecarWriteTest, UnwritableSidecarIsSilent) {
    TempDir root;
    const auto file = root.Write("a.txt", "x");
    // Unlike a removed write permission, this also stops a test run as root.
    std::filesystem::create_directory(root / "a.txt.smeta");  // a folder where the sidecar would go
    LogCapture capture;
    EXPECT_NO_THROW(NoteIOHandler().WriteMeta(file, "a.txt", NoteAsset{"x", {}}, 3));
    EXPECT_EQ(capture.Text(), "");
}

} // namespace
