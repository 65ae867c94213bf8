/*
 * Tests Texture, its sprite grid, its anchor table, image decoding and GL upload without going
 * through the asset handler. ReadMetaJson derives the grid from the image size and the JSON data,
 * then resizes the anchor table to the sprite count, so the grid and anchor tests need sizes but
 * no pixels. Decoded images are compared byte for byte with plain stb_image results. The upload
 * tests need a GL context; they hand pixels to Upload and then ask GL what it stored.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assets/Texture.h"
#include "core/Json.h"
#include "core/Limits.h"
#include "support/GlContext.h"
#include "support/JsonText.h"
#include "support/TestData.h"

namespace {

namespace fs = std::filesystem;

// Width and height must be set before ReadMetaJson, which divides by them to get texture
// coordinates. No pixels are attached, because the grid does not look at them.
Texture Sized(int width, int height) {
    Texture t;
    t.width = width;
    t.height = height;
    t.channels = 4;
    t.type = 1;
    return t;
}

// The values a texture has when there is no usable grid: offsets and steps of 0 and sizes of 1
// span the full image. Both numbers are exact in float, so plain equality is enough. The label
// tells which table row failed.
void ExpectWholeImage(const Texture& t, const std::string& label) {
    EXPECT_EQ(t.uOffset, 0.0f) << label;
    EXPECT_EQ(t.uStep, 0.0f) << label;
    EXPECT_EQ(t.vOffset, 0.0f) << label;
    EXPECT_EQ(t.vStep, 0.0f) << label;
    EXPECT_EQ(t.uSize, 1.0f) << label;
    EXPECT_EQ(t.vSize, 1.0f) << label;
    EXPECT_EQ(t.capacity, 0u) << label;
    EXPECT_EQ(t.spriteCount, 0u) << label;
}

// Gives each entry its own position as x, so that after a resize the x values show where each
// entry came from: Numbered(3) has x 0, 1, 2.
std::vector<Anchor> Numbered(std::size_t n) {
    std::vector<Anchor> list;
    for (std::size_t i = 0; i < n; ++i) list.push_back({static_cast<float>(i), 0.0f, 0.0f});
    return list;
}

// Reduces a table to its x values, so that a whole layout can be compared as one vector.
std::vector<float> Xs(const AnchorTable& table) {
    std::vector<float> xs;
    for (const Anchor& a : table.anchors) xs.push_back(a.x);
    return xs;
}

// ---------------------------------------------------------------------------------------------
// The sprite grid

TEST(TextureGrid, CellsCountsAndTextureCoordinates) {
    struct Case {
        const char* name;
        int width, height;
        std::string data;
        std::uint32_t columns, capacity, spriteCount;
        float uOffset, uStep, uSize, vOffset, vStep, vSize;
    };
    // Columns are (width + padding - offset) / (sprite width + padding), rounded down; the extra
    // padding is added because the last cell needs none behind it. For width 100, offset 2,
    // padding 4 and sprite 20 that is 102 / 24 = 4. The coordinates are pixels over image size:
    // offset 2 / 100 = 0.02, step 24 / 100 = 0.24, size 20 / 100 = 0.2. Rows follow the same rule:
    // (50 + 5 - 5) / 15 = 3.
    const Case cases[] = {
        {"256x128 of 64x64 cells, count 0 means all", 256, 128,
         R"({"isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64, "spriteCount": 0})", 4, 8, 8, 0.0f,
         0.25f, 0.25f, 0.0f, 0.5f, 0.5f},
        {"offset and padding on x", 100, 20,
         R"({"isSpritesheet": true, "sheetOffsetX": 2, "sheetPaddingX": 4, "spriteWidth": 20, "spriteHeight": 20})",
         4, 4, 4, 0.02f, 0.24f, 0.2f, 0.0f, 1.0f, 1.0f},
        {"a smaller count stays", 256, 128,
         R"({"isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64, "spriteCount": 3})", 4, 8, 3, 0.0f, 0.25f,
         0.25f, 0.0f, 0.5f, 0.5f},
        {"a larger count becomes the capacity", 256, 128,
         R"({"isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64, "spriteCount": 100})", 4, 8, 8, 0.0f,
         0.25f, 0.25f, 0.0f, 0.5f, 0.5f},
        {"offsets and padding on y", 10, 50,
         R"({"isSpritesheet": true, "spriteWidth": 10, "sheetOffsetY": 5, "sheetPaddingY": 5, "spriteHeight": 10})",
         1, 3, 3, 0.0f, 1.0f, 1.0f, 0.1f, 0.3f, 0.2f},
        // Within one padding past the image the unsigned arithmetic still has its meaning: no cells.
        {"offset past the image by less than a padding", 100, 20,
         R"({"isSpritesheet": true, "sheetOffsetX": 102, "sheetPaddingX": 4, "spriteWidth": 20, "spriteHeight": 20})",
         0, 0, 0, 1.02f, 0.24f, 0.2f, 0.0f, 1.0f, 1.0f},
        {"cells larger than the image", 32, 32, R"({"isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64})", 0,
         0, 0, 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Texture t = Sized(c.width, c.height);
        // An empty string means that the data was taken as it stands; otherwise the string says
        // why not.
        EXPECT_EQ(t.ReadMetaJson(ParseJsonText(c.data)), "") << c.name;
        EXPECT_TRUE(t.isSpritesheet) << c.name;
        EXPECT_EQ(t.columns, c.columns) << c.name;
        EXPECT_EQ(t.capacity, c.capacity) << c.name;
        EXPECT_EQ(t.spriteCount, c.spriteCount) << c.name;
        // Quotients such as 0.24 have no exact float, so these six comparisons allow a few units
        // in the last place.
        EXPECT_FLOAT_EQ(t.uOffset, c.uOffset) << c.name;
        EXPECT_FLOAT_EQ(t.uStep, c.uStep) << c.name;
        EXPECT_FLOAT_EQ(t.uSize, c.uSize) << c.name;
        EXPECT_FLOAT_EQ(t.vOffset, c.vOffset) << c.name;
        EXPECT_FLOAT_EQ(t.vStep, c.vStep) << c.name;
        EXPECT_FLOAT_EQ(t.vSize, c.vSize) << c.name;
    }
}

TEST(TextureGrid, FrameFiveOfAFourColumnSheetBeginsAtAQuarterAndAHalf) {
    Texture t = Sized(256, 128);
    t.ReadMetaJson(ParseJsonText(R"({"isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64})"));
    const std::uint32_t frame = 5;
    // Frames run along a row first: 5 % 4 = 1 gives the column and 5 / 4 = 1 the row, so the frame
    // starts one step of 0.25 right and one step of 0.5 down.
    EXPECT_FLOAT_EQ(t.uOffset + static_cast<float>(frame % t.columns) * t.uStep, 0.25f);
    EXPECT_FLOAT_EQ(t.vOffset + static_cast<float>(frame / t.columns) * t.vStep, 0.5f);
}

TEST(TextureGrid, WholeImageCases) {
    struct Case {
        const char* name;
        std::string data;  // empty text parses to null
        bool isSpritesheet;
        std::uint32_t spriteWidth;
    };
    // A sheet with a sprite size of 0 has no cells but is no error: the reason stays empty, the
    // flag and the size are kept as read, and a spriteCount of 5 still ends as 0. Without
    // isSpritesheet the sheet keys are not taken over at all, so a given width of 8 is expected as
    // 0.
    const Case cases[] = {
        {"no data", "", false, 0},
        {"empty data", "{}", false, 0},
        {"not a sheet; sheet keys ignored", R"({"isSpritesheet": false, "spriteWidth": 8, "spriteHeight": 8})", false, 0},
        {"sheet with sprite width 0", R"({"isSpritesheet": true, "spriteWidth": 0, "spriteHeight": 8, "spriteCount": 5})",
         true, 0},
        {"sheet with sprite height 0", R"({"isSpritesheet": true, "spriteWidth": 8, "spriteCount": 5})", true, 8},
    };
    for (const Case& c : cases) {
        Texture t = Sized(64, 64);
        EXPECT_EQ(t.ReadMetaJson(ParseJsonText(c.data)), "") << c.name;
        ExpectWholeImage(t, c.name);
        EXPECT_EQ(t.isSpritesheet, c.isSpritesheet) << c.name;
        EXPECT_EQ(t.spriteWidth, c.spriteWidth) << c.name;
        EXPECT_TRUE(t.anchors.anchors.empty()) << c.name;
    }
}

TEST(TextureGrid, GridsTheImageCannotHoldFallBackToTheWholeImageWithAReason) {
    // Each row would go wrong in unsigned 32-bit arithmetic on a 64 x 64 image. 64 - 200 and 64 -
    // 65 wrap to huge numbers, 4294967295 + 1 gives a divisor of 0, and 64 + 4294967290 gives 58.
    const char* cases[] = {
        // offset beyond the image plus one padding
        R"({"isSpritesheet": true, "sheetOffsetX": 200, "spriteWidth": 8, "spriteHeight": 8})",
        R"({"isSpritesheet": true, "sheetOffsetY": 65, "spriteWidth": 8, "spriteHeight": 8})",
        // sprite plus padding wraps to 0 in 32 bits: a division by zero
        R"({"isSpritesheet": true, "sheetPaddingX": 1, "spriteWidth": 4294967295, "spriteHeight": 8})",
        R"({"isSpritesheet": true, "sheetPaddingY": 4294967295, "spriteWidth": 8, "spriteHeight": 1})",
        // image plus padding wraps
        R"({"isSpritesheet": true, "sheetPaddingX": 4294967290, "spriteWidth": 8, "spriteHeight": 8})",
    };
    for (const char* data : cases) {
        Texture t = Sized(64, 64);
        t.anchors = {};
        // insert(1, ...) places the anchors just behind the opening brace, so each bad grid is
        // read together with the same two entries.
        const std::string reason =
            t.ReadMetaJson(ParseJsonText(std::string(data).insert(1, R"("anchors": {"anchorCount": 1, "anchors": [{}, {}]}, )")));
        EXPECT_NE(reason, "") << data;
        ExpectWholeImage(t, data);
        EXPECT_EQ(t.columns, 0u) << data;
        // Only the derived values fall back; the flag keeps what the data said.
        EXPECT_TRUE(t.isSpritesheet) << data;
        EXPECT_EQ(t.anchors.anchors.size(), 2u) << data;  // not resized
    }
}

TEST(TextureGrid, WrongJsonTypesRaiseTheLibraryError) {
    // A value of the wrong kind throws, while the returned reason is for well-formed data that
    // does not fit the image. -1 and 4294967296 lie one step outside either end of the unsigned
    // 32-bit range.
    const char* cases[] = {
        R"({"isSpritesheet": "yes"})",
        R"({"isSpritesheet": true, "spriteWidth": -1})",
        R"({"isSpritesheet": true, "spriteCount": 4294967296})",
        R"({"anchors": {"anchorCount": "two"}})",
        R"({"anchors": {"anchors": [{"x": "left"}]}})",
        R"([1, 2])",
    };
    for (const char* data : cases) {
        Texture t = Sized(64, 64);
        EXPECT_THROW(t.ReadMetaJson(ParseJsonText(data)), Json::LogicError) << data;
    }
}

// ---------------------------------------------------------------------------------------------
// Anchors

TEST(TextureAnchors, ReadAnchorsTakesEachElementInOrderWithAbsentMembersZero) {
    // Null gives an empty list and no error, which lets a texture without anchors be read back.
    EXPECT_TRUE(ReadAnchors(Json::Value()).empty());
    const std::vector<Anchor> list = ReadAnchors(ParseJsonText(R"([{"x": 1, "y": 2, "angle": 3}, {"y": 0.5}, {}])"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].x, 1.0f);
    EXPECT_EQ(list[0].y, 2.0f);
    EXPECT_EQ(list[0].angle, 3.0f);
    EXPECT_EQ(list[1].x, 0.0f);
    EXPECT_EQ(list[1].y, 0.5f);
    EXPECT_EQ(list[2].angle, 0.0f);
}

TEST(TextureAnchors, ResizeCases) {
    // Numbered gives x values from 0 upwards, so -1 cannot be mistaken for a kept entry.
    constexpr float N = -1.0f;  // marks a new anchor (0.5, 0.5, 0) in the expectations
    struct Case {
        const char* name;
        std::size_t entries;
        std::uint64_t anchorCount, spriteCount, n;
        std::vector<float> expected;  // x of each entry; N for a new anchor
        std::uint64_t expectedSpriteCount;
    };
    // The table is stored anchor by anchor, with spriteCount entries in each block. Growing two
    // blocks of 3 to 5 turns 0 1 2 | 3 4 5 into 0 1 2 N N | 3 4 5 N N: new entries go to the end
    // of each block, not to the end of the list. With a spriteCount of 0 there are no blocks to
    // keep apart, so the list is cut or padded at its end to anchorCount * n, here 2 * 2 = 4.
    const Case cases[] = {
        {"same count: nothing", 6, 2, 3, 3, {0, 1, 2, 3, 4, 5}, 3},
        {"two anchors of 3 grow to 5 frames", 6, 2, 3, 5, {0, 1, 2, N, N, 3, 4, 5, N, N}, 5},
        {"two anchors of 3 shrink to 2 frames", 6, 2, 3, 2, {0, 1, 3, 4}, 2},
        {"entries behind the last block stay behind it", 7, 2, 3, 4, {0, 1, 2, N, 3, 4, 5, N, 6}, 4},
        {"anchor count 0 keeps the entries", 4, 0, 0, 7, {0, 1, 2, 3}, 7},
        {"no frames: cut to anchorCount * n", 5, 2, 0, 2, {0, 1, 2, 3}, 2},
        {"no frames: padded to anchorCount * n", 1, 2, 0, 2, {0, N, N, N}, 2},
        {"to 0 frames: emptied", 6, 2, 3, 0, {}, 0},
    };
    for (const Case& c : cases) {
        AnchorTable table;
        table.anchors = Numbered(c.entries);
        table.anchorCount = c.anchorCount;
        table.spriteCount = c.spriteCount;
        // True also when nothing had to change, as in the first row.
        EXPECT_TRUE(table.Resize(c.n)) << c.name;
        EXPECT_EQ(table.spriteCount, c.expectedSpriteCount) << c.name;
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(table.anchors.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            if (c.expected[i] == N) {
                EXPECT_EQ(table.anchors[i].x, 0.5f) << c.name << " entry " << i;
                EXPECT_EQ(table.anchors[i].y, 0.5f) << c.name << " entry " << i;
                EXPECT_EQ(table.anchors[i].angle, 0.0f) << c.name << " entry " << i;
            } else {
                EXPECT_EQ(table.anchors[i].x, c.expected[i]) << c.name << " entry " << i;
            }
        }
    }
}

TEST(TextureAnchors, ResizeRefusesTablesPastTheLimitAndLeavesThemUnchanged) {
    struct Case {
        std::uint64_t anchorCount, spriteCount, n;
    };
    // What is limited is the product anchorCount * n. The third row exceeds the limit only through
    // its factor of 2, the fourth by a single entry.
    const Case cases[] = {
        {std::uint64_t{1} << 40, 0, 2},
        {~std::uint64_t{0}, 0, 2},  // anchorCount * n overflows 64 bits
        {2, 0, Limits::MaxAnchorEntries},
        {1, 1, Limits::MaxAnchorEntries + 1},
    };
    for (const Case& c : cases) {
        AnchorTable table;
        table.anchors = Numbered(3);
        table.anchorCount = c.anchorCount;
        table.spriteCount = c.spriteCount;
        EXPECT_FALSE(table.Resize(c.n));
        // A refused resize must not leave the list and its block length out of step.
        EXPECT_EQ(table.anchors.size(), 3u);
        EXPECT_EQ(table.spriteCount, c.spriteCount);
    }
    // Exactly the limit is still allowed; only more than that is refused.
    AnchorTable atLimit;
    atLimit.anchorCount = 1;
    EXPECT_TRUE(atLimit.Resize(Limits::MaxAnchorEntries));
    EXPECT_EQ(atLimit.anchors.size(), Limits::MaxAnchorEntries);
}

TEST(TextureAnchors, SheetReadingResizesTheTableToTheFrameCount) {
    // Two anchors read with 3 entries each, on a sheet of 5 frames: each block grows to 5.
    Texture t = Sized(50, 10);
    // The JSON does not give the table's block length. It is the number of entries divided by
    // anchorCount, 6 / 2 = 3.
    t.ReadMetaJson(ParseJsonText(R"({"isSpritesheet": true, "spriteWidth": 10, "spriteHeight": 10,
        "anchors": {"anchorCount": 2, "anchors": [{"x": 0}, {"x": 1}, {"x": 2}, {"x": 3}, {"x": 4}, {"x": 5}]}})"));
    EXPECT_EQ(t.spriteCount, 5u);
    EXPECT_EQ(t.anchors.spriteCount, 5u);
    EXPECT_EQ(t.anchors.anchorCount, 2u);
    EXPECT_EQ(Xs(t.anchors), (std::vector<float>{0, 1, 2, 0.5f, 0.5f, 3, 4, 5, 0.5f, 0.5f}));

    // "anchorCount" 0 with entries: they stay as read and the table takes the sheet's count.
    Texture u = Sized(50, 10);
    u.ReadMetaJson(ParseJsonText(R"({"isSpritesheet": true, "spriteWidth": 10, "spriteHeight": 10,
        "anchors": {"anchorCount": 0, "anchors": [{"x": 7}, {"x": 8}]}})"));
    EXPECT_EQ(Xs(u.anchors), (std::vector<float>{7, 8}));
    EXPECT_EQ(u.anchors.spriteCount, 5u);

    // Not a sheet: the table keeps the length it was read with.
    Texture v = Sized(50, 10);
    v.ReadMetaJson(ParseJsonText(R"({"anchors": {"anchorCount": 2, "anchors": [{}, {}, {}, {}, {}]}})"));
    EXPECT_EQ(v.anchors.anchors.size(), 5u);
    // 5 entries for 2 anchors give 5 / 2 = 2 per block, rounded down; the fifth entry stays in the
    // list behind the blocks.
    EXPECT_EQ(v.anchors.spriteCount, 2u);
}

TEST(TextureAnchors, AHugeAnchorCountIsReportedAndLeftAsRead) {
    Texture t = Sized(64, 64);
    // Cells of 1 x 1 on this image give 64 * 64 = 4096 frames. A table of 2^64 - 1 anchors for
    // that many frames is past the limit, so the resize is refused and the reason comes from the
    // anchors.
    const std::string reason = t.ReadMetaJson(ParseJsonText(R"({"isSpritesheet": true, "spriteWidth": 1, "spriteHeight": 1,
        "anchors": {"anchorCount": 18446744073709551615, "anchors": [{"x": 1}]}})"));
    EXPECT_NE(reason, "");
    EXPECT_EQ(t.spriteCount, 64u * 64u);  // the grid itself is fine
    EXPECT_EQ(t.anchors.anchors.size(), 1u);
    EXPECT_EQ(t.anchors.anchorCount, 18446744073709551615u);
    // 1 entry divided by that anchor count rounds down to 0, and the refused resize leaves this
    // value standing.
    EXPECT_EQ(t.anchors.spriteCount, 0u);
}

// ---------------------------------------------------------------------------------------------
// The sidecar data written back

TEST(TextureMeta, WriteMetaJsonWritesTheEffectiveValuesAndReadsBackTheSame) {
    Texture t = Sized(256, 128);
    // Set by hand here and again on the second texture below, so the comparison of the two JSON
    // values does not depend on ReadMetaJson taking over "type".
    t.type = 7;
    t.ReadMetaJson(ParseJsonText(R"({"type": 7, "isSpritesheet": true, "sheetOffsetX": 0, "spriteWidth": 64,
        "spriteHeight": 64, "spriteCount": 0, "anchors": {"anchorCount": 1, "anchors": [{"x": 0.25, "y": 0.75, "angle": 90}]}})"));
    Json::Value meta;
    t.WriteMetaJson(meta);
    EXPECT_EQ(meta["type"].asInt(), 7);
    EXPECT_TRUE(meta["isSpritesheet"].asBool());
    EXPECT_EQ(meta["spriteCount"].asUInt(), 8u);  // the effective count, not the 0 that was read
    // All six keys are expected whatever their value; the padding keys, for example, were not in
    // the data that was read.
    for (const char* key : {"sheetOffsetX", "sheetPaddingX", "spriteWidth", "sheetOffsetY", "sheetPaddingY", "spriteHeight"})
        EXPECT_TRUE(meta.isMember(key)) << key;
    EXPECT_EQ(meta["anchors"]["anchorCount"].asUInt64(), 1u);
    // One anchor with one entry has grown to the sheet's 8 frames. Entry 7 is therefore a new one,
    // with the default y of 0.5.
    ASSERT_EQ(meta["anchors"]["anchors"].size(), 8u);
    EXPECT_EQ(meta["anchors"]["anchors"][0]["x"].asFloat(), 0.25f);
    EXPECT_EQ(meta["anchors"]["anchors"][0]["angle"].asFloat(), 90.0f);
    EXPECT_EQ(meta["anchors"]["anchors"][7]["y"].asFloat(), 0.5f);

    Texture back = Sized(256, 128);
    back.ReadMetaJson(meta);
    EXPECT_EQ(back.spriteCount, t.spriteCount);
    EXPECT_EQ(back.columns, t.columns);
    EXPECT_EQ(back.uStep, t.uStep);
    EXPECT_EQ(Xs(back.anchors), Xs(t.anchors));
    // Writing a second time and comparing the complete JSON also covers keys that the single
    // checks above leave out.
    Json::Value again;
    back.type = 7;
    back.WriteMetaJson(again);
    EXPECT_EQ(again, meta);
}

TEST(TextureMeta, APlainTextureWritesNoSheetKeysAndNullAnchors) {
    Texture t = Sized(8, 8);
    t.ReadMetaJson(Json::Value());
    Json::Value meta;
    t.WriteMetaJson(meta);
    EXPECT_EQ(meta["type"].asInt(), 1);
    EXPECT_FALSE(meta["isSpritesheet"].asBool());
    EXPECT_FALSE(meta.isMember("spriteCount"));
    EXPECT_FALSE(meta.isMember("spriteWidth"));
    // With no entries the list is written as null and not as an empty array; ReadAnchors takes
    // null as an empty list.
    EXPECT_TRUE(meta["anchors"]["anchors"].isNull());
    EXPECT_EQ(meta["anchors"]["anchorCount"].asUInt64(), 0u);
}

TEST(TextureMeta, AnchorJsonHasXYAndAngle) {
    // 0.5, 0.25 and 45 are exact in binary, so they can be compared without a tolerance after the
    // way through JSON.
    const Json::Value v = Anchor{0.5f, 0.25f, 45.0f}.ToJson();
    EXPECT_EQ(v["x"].asFloat(), 0.5f);
    EXPECT_EQ(v["y"].asFloat(), 0.25f);
    EXPECT_TRUE(v["angle"].isDouble());
    EXPECT_EQ(v["angle"].asFloat(), 45.0f);
}

// ---------------------------------------------------------------------------------------------
// Decoding and moving

const fs::path kJxl = "/usr/share/libjxl-testdata";

// Compares Decode with a direct stb_image call on the same file. The table checks size and channel
// count first, since the byte comparison relies on both buffers having the same length.
TEST(TextureDecode, KeepsTheFilesOwnChannelCountAndReducesSixteenBitsToEight) {
    struct Case {
        fs::path path;
        int width, height, channels;
    };
    const Case cases[] = {
        {kJxl / "external/pngsuite/ct1n0g04.png", 32, 32, 1},
        {kFixtures / "grey-alpha-5x3.png", 5, 3, 2},
        {kJxl / "jxl/blending/cropped_traffic_light_frame-0.png", 50, 80, 3},
        {kJxl / "external/wesaturate/500px/tmshre_riaphotographs_alpha.png", 500, 500, 4},
        {kJxl / "jxl/hdr_room.png", 676, 449, 3},  // 16 bits per sample in the file
        {kJxl / "jxl/flower/flower_small.q85_420_non_interleaved.jpg", 510, 532, 3},
        {kJxl / "jxl/jpeg_reconstruction/1x1_exif_xmp.jpg", 1, 1, 3},
    };
    for (const Case& c : cases) {
        std::string reason;
        const std::unique_ptr<ImageData> image = ImageData::Decode(c.path.string(), reason);
        ASSERT_NE(image, nullptr) << c.path << ": " << reason;
        EXPECT_EQ(image->width, c.width) << c.path;
        EXPECT_EQ(image->height, c.height) << c.path;
        EXPECT_EQ(image->channels, c.channels) << c.path;
        // Not flipped, 8 bits: the same bytes as a plain 8-bit decode.
        int w = 0, h = 0, n = 0;
        // A wanted channel count of 0 makes stb_image keep the file's own count. The buffer
        // belongs to the caller and has to go back through stbi_image_free.
        stbi_uc* plain = stbi_load(c.path.string().c_str(), &w, &h, &n, 0);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(0, std::memcmp(plain, image->pixels, static_cast<std::size_t>(w) * h * n)) << c.path;
        stbi_image_free(plain);
    }
}

TEST(TextureDecode, FailuresGiveAReason) {
    const fs::path cases[] = {
        kFixtures / "no-such-file.png",
        kFixtures / "cube.obj",  // not an image
        kFixtures,               // a folder
    };
    for (const fs::path& path : cases) {
        std::string reason;
        // Decode signals failure by a null result and puts the text into the string passed by
        // reference.
        EXPECT_EQ(ImageData::Decode(path.string(), reason), nullptr) << path;
        EXPECT_NE(reason, "") << path;
    }
}

TEST(TextureDecode, EveryRealImageEitherDecodesOrFailsWithAReason) {
    std::size_t decoded = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kJxl)) {
        const std::string ext = entry.path().extension().string();
        // Extensions are compared exactly as written, so names ending in ".PNG" or ".jpeg" are
        // passed over.
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg")) continue;
        std::string reason;
        const std::unique_ptr<ImageData> image = ImageData::Decode(entry.path().string(), reason);
        if (!image) {
            EXPECT_NE(reason, "") << entry.path();
            continue;
        }
        ++decoded;
        EXPECT_GE(image->channels, 1) << entry.path();
        EXPECT_LE(image->channels, 4) << entry.path();
        EXPECT_GT(image->width, 0) << entry.path();
        EXPECT_GT(image->height, 0) << entry.path();
    }
    // Without this the test would pass on a folder that holds no images at all.
    EXPECT_GT(decoded, 0u);
}

// Load workers decode several textures at once; failures on one thread keep their own reason.
TEST(TextureDecode, ConcurrentDecodesMatchOneAtATime) {
    const fs::path files[] = {kJxl / "jxl/flower/flower_small.q85_420_non_interleaved.jpg",
                              kJxl / "external/wesaturate/500px/tmshre_riaphotographs_alpha.png",
                              kFixtures / "grey-alpha-5x3.png", kFixtures / "cube.obj"};
    std::vector<std::vector<unsigned char>> alone;
    for (const fs::path& file : files) {
        std::string reason;
        const std::unique_ptr<ImageData> image = ImageData::Decode(file.string(), reason);
        // Added before the check, so that a file that fails to decode leaves an empty entry and
        // the positions still match those in files.
        alone.emplace_back();
        if (image) {
            alone.back().assign(image->pixels,
                                image->pixels + static_cast<std::size_t>(image->width) * image->height * image->channels);
        }
    }
    // Twice the number of files, so each file is decoded by two threads: threads 1 and 5 both take
    // files[1].
    constexpr std::size_t kThreads = 8;
    // Both vectors get their full size before any thread starts. Each thread then writes only to
    // its own element, and no growth can move elements while others write to them.
    std::vector<std::vector<unsigned char>> together(kThreads);
    std::vector<std::string> reasons(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop keeps changing it while the threads already run.
        threads.emplace_back([&, i] {
            const std::unique_ptr<ImageData> image = ImageData::Decode(files[i % std::size(files)].string(), reasons[i]);
            if (image) {
                together[i].assign(image->pixels, image->pixels + static_cast<std::size_t>(image->width) *
                                                                      image->height * image->channels);
            }
        });
    }
    // The results may be read only after every thread has finished; a std::thread destroyed
    // without being joined would also end the program.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < kThreads; ++i) {
        EXPECT_EQ(together[i], alone[i % std::size(files)]) << i;
        // Exactly one of pixels and reason must be present. A reason from the file that fails must
        // not turn up in a thread whose image decoded.
        EXPECT_EQ(reasons[i].empty(), !together[i].empty()) << i << ": " << reasons[i];
    }
}

TEST(TextureDecode, OversizedHeadersAreRefusedBeforeDecoding) {
    // A PNG header claiming 20000 x 1 pixels with no image data behind it.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x4e, 0x20, 0, 0, 0, 1, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    const fs::path path = fs::temp_directory_path() / "engine-texture-oversized.png";
    // Binary mode, because the header contains line-end bytes that text mode could translate on
    // some platforms.
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(header, 1, sizeof header, f);
    // Closing flushes the buffered bytes, which must happen before Decode opens the same path.
    std::fclose(f);
    std::string reason;
    EXPECT_EQ(ImageData::Decode(path.string(), reason), nullptr);
    // The file would fail for its lack of image data too. Finding the limit in the reason shows
    // that the width of 20000 was what stopped it.
    EXPECT_NE(reason.find("16384"), std::string::npos) << reason;
    fs::remove(path);
}

TEST(TextureMove, TakesTheImageAndTheGlNameAndCopiesTheNumbers) {
    Texture a = Sized(256, 128);
    a.ReadMetaJson(ParseJsonText(R"({"isSpritesheet": true, "spriteWidth": 64, "spriteHeight": 64,
        "anchors": {"anchorCount": 1, "anchors": [{"x": 3}]}})"));
    // An empty ImageData is enough, since the test only follows its address from one texture to
    // the next.
    a.imageData = std::make_unique<ImageData>();
    ImageData* image = a.imageData.get();
    Texture b(std::move(a));
    EXPECT_EQ(b.imageData.get(), image);
    // Reading the moved-from texture is intended: its destructor still runs, so it must no longer
    // hold the image or a GL name.
    EXPECT_EQ(a.imageData, nullptr);
    EXPECT_EQ(a.textureId, 0u);
    EXPECT_EQ(b.width, 256);
    EXPECT_EQ(b.spriteCount, 8u);
    EXPECT_EQ(b.uStep, 0.25f);
    EXPECT_EQ(b.anchors.anchors.size(), 8u);
    EXPECT_EQ(b.anchors.anchors[0].x, 3.0f);
    // Assignment is separate code from construction, so the move is repeated into a texture that
    // already exists.
    Texture c;
    c = std::move(b);
    EXPECT_EQ(c.imageData.get(), image);
    EXPECT_EQ(b.imageData, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Upload (GL)

struct UploadCase {
    fs::path path;
    // The format for reading back, chosen to have as many components as the file has channels, so
    // that the bytes can be compared one to one.
    GLenum readFormat;
    // Whether the image carries alpha. It is compared with GL's alpha size only for the RGB and
    // RGBA rows.
    bool hasAlpha;
};

TEST(TextureUpload, TexelsReadBackAsStbDecodesThem) {
    REQUIRE_GL();
    const UploadCase cases[] = {
        {kJxl / "jxl/grayscale_patches.png", GL_RED, false},  // 1011 wide: rows of odd length
        {kFixtures / "grey-alpha-5x3.png", GL_RG, true},
        {kJxl / "jxl/blending/cropped_traffic_light_frame-0.png", GL_RGB, false},
        {kJxl / "jxl/flower/flower_small.q85_444_non_interleaved.jpg", GL_RGB, false},  // 510 * 3 bytes a row
        {kJxl / "external/wesaturate/500px/tmshre_riaphotographs_alpha.png", GL_RGBA, true},
        {kJxl / "jxl/hdr_room.png", GL_RGB, false},  // 16-bit file uploads as 8-bit
    };
    for (const UploadCase& c : cases) {
        std::string reason;
        Texture t;
        t.imageData = ImageData::Decode(c.path.string(), reason);
        ASSERT_NE(t.imageData, nullptr) << c.path;
        // Copied before Upload, which gives up imageData; GL's sizes are compared with these
        // below.
        t.width = t.imageData->width;
        t.height = t.imageData->height;
        t.channels = t.imageData->channels;
        // With an alignment of 4 GL expects each row to fill a multiple of 4 bytes. Rows of 510 *
        // 3 = 1530 or 5 * 2 = 10 bytes do not, so they would arrive skewed unless Upload sets its
        // own alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // whatever a caller left behind
        t.Upload();
        EXPECT_EQ(t.imageData, nullptr) << c.path;
        ASSERT_NE(t.textureId, 0u) << c.path;

        glBindTexture(GL_TEXTURE_2D, t.textureId);
        GLint width = 0, height = 0, red = 0, alpha = 0, wrap = 0, filter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &red);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(width, t.width) << c.path;
        EXPECT_EQ(height, t.height) << c.path;
        EXPECT_EQ(red, 8) << c.path;
        EXPECT_EQ(wrap, GL_REPEAT) << c.path;
        EXPECT_EQ(filter, GL_LINEAR) << c.path;
        // A two-channel texture carries its alpha in the green component, so GL reports no alpha
        // bits for it although hasAlpha is true.
        if (c.readFormat == GL_RGBA || c.readFormat == GL_RGB) {
            EXPECT_EQ(alpha != 0, c.hasAlpha) << c.path;
        }

        int w = 0, h = 0, n = 0;
        stbi_uc* expected = stbi_load(c.path.string().c_str(), &w, &h, &n, 0);
        ASSERT_NE(expected, nullptr);
        // The 16 spare bytes catch a read-back that runs past the image: the last of them must
        // still be 0xcd afterwards.
        std::vector<unsigned char> texels(static_cast<std::size_t>(w) * h * n + 16, 0xcd);
        // stb_image stores rows without padding. Padded rows from GL would shift the data against
        // it and break the single memcmp over the whole image.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, c.readFormat, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(0, std::memcmp(expected, texels.data(), static_cast<std::size_t>(w) * h * n)) << c.path;
        EXPECT_EQ(texels.back(), 0xcd) << c.path;
        stbi_image_free(expected);
        glBindTexture(GL_TEXTURE_2D, 0);
        // GL keeps an error until it is asked for, so this also reports one raised by the upload
        // or by a query above.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.path;
    }
}

// "clampEdges" in the sidecar (a texture drawn once across its surface, not tiled) is read, written
// back only when set, and uploads the texture with clamped edges, so that linear filtering at its
// bottom row never blends in its top row; without it the texture repeats.
TEST(TextureUpload, ClampedEdgesAreReadWrittenAndUploaded) {
    REQUIRE_GL();
    for (const bool clamped : {false, true}) {
        SCOPED_TRACE(clamped);
        Texture t;
        t.ReadMetaJson(ParseJsonText(clamped ? R"({"clampEdges": true})" : R"({})"));
        EXPECT_EQ(t.clampEdges, clamped);
        Json::Value meta;
        t.WriteMetaJson(meta);
        EXPECT_EQ(meta.isMember("clampEdges"), clamped);
        // Rows from the top: green, then brown.
        const unsigned char rgba[] = {60, 160, 50, 255, 110, 75, 45, 255};
        t.imageData = std::make_unique<ImageData>();
        t.imageData->width = t.width = 1;
        t.imageData->height = t.height = 2;
        t.imageData->channels = t.channels = 4;
        // Allocated with malloc, as stb_image does by default, because ImageData takes over the
        // buffer and releases it like a decoded one.
        t.imageData->pixels = static_cast<unsigned char*>(std::malloc(sizeof rgba));
        std::memcpy(t.imageData->pixels, rgba, sizeof rgba);
        t.Upload();
        glBindTexture(GL_TEXTURE_2D, t.textureId);
        GLint wrapS = 0, wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Both directions must follow the flag; the vertical one is what keeps the brown bottom
        // row from blending with the green top row.
        EXPECT_EQ(wrapS, clamped ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        EXPECT_EQ(wrapT, clamped ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
}

TEST(TextureUpload, GreyImagesSampleAsGrey) {
    REQUIRE_GL();
    struct Case {
        fs::path path;
        GLint swizzle[4];
    };
    // The swizzle says which stored component a shader gets for red, green, blue and alpha. Grey
    // is stored in red and repeated into all three colours; alpha is a constant 1 for one channel
    // and comes from green for two. The last row expects GL's default mapping.
    const Case cases[] = {
        {kJxl / "external/pngsuite/ct1n0g04.png", {GL_RED, GL_RED, GL_RED, GL_ONE}},
        {kFixtures / "grey-alpha-5x3.png", {GL_RED, GL_RED, GL_RED, GL_GREEN}},
        {kJxl / "external/pngsuite/g04n2c08.png", {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    };
    for (const Case& c : cases) {
        std::string reason;
        Texture t;
        t.imageData = ImageData::Decode(c.path.string(), reason);
        ASSERT_NE(t.imageData, nullptr);
        t.Upload();
        glBindTexture(GL_TEXTURE_2D, t.textureId);
        GLint swizzle[4] = {};
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(swizzle[i], c.swizzle[i]) << c.path << " component " << i;
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

TEST(TextureUpload, TheDestructorDeletesTheGlTextureAndAnEmptyTextureUploadsNothing) {
    REQUIRE_GL();
    // Declared outside the block, so that the name can still be tested once both textures are
    // gone.
    GLuint name = 0;
    {
        std::string reason;
        Texture t;
        t.imageData = ImageData::Decode((kFixtures / "grey-alpha-5x3.png").string(), reason);
        t.Upload();
        name = t.textureId;
        // glIsTexture is true only once a generated name has been bound, so this also shows that
        // Upload bound it.
        EXPECT_TRUE(glIsTexture(name));
        // Destroyed before t, so this one deletes the GL texture; t then ends with name 0 and has
        // nothing left to delete.
        Texture moved(std::move(t));
        EXPECT_EQ(t.textureId, 0u);
        EXPECT_EQ(moved.textureId, name);
    }
    EXPECT_FALSE(glIsTexture(name));

    // Without imageData, Upload has to return before it creates a GL name.
    Texture empty;
    empty.Upload();
    EXPECT_EQ(empty.textureId, 0u);
}

} // namespace
