/*
 * Builds small image streams in memory and checks whether CheckImageBeforeDecoding accepts them or
 * refuses them with the expected reason, and that SniffImageFormat goes by the leading bytes. The
 * helpers append big-endian fields to a byte vector, from which the PNG and JPEG builders assemble
 * just enough structure to be examined. The last test writes a stream to a temporary file and goes
 * through ImageData::Decode, following the reason out to the decoder's caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/ImageCheck.h"
#include "assets/Texture.h"
#include "core/Limits.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D. The counter has
// to be signed, because the loop ends by stepping from 0 to -8.
void Put32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift));
}
// Keeps only the low 16 bits of its argument: 16384 gives 40 00, while 65536 would give 00 00.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void Append(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// A PNG signature and header chunk (the CRC is not checked before decoding).
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A chunk length counts the data alone: two 4-byte sizes and five more bytes make 13, without
    // the type or the CRC.
    Put32(b, 13);
    Append(b, "IHDR");
    Put32(b, width);
    Put32(b, height);
    b.insert(b.end(), {8, 6, 0, 0, 0});
    Put32(b, 0);
    return b;
}

// A JPEG start, a progressive frame header of one component and `scans` empty scans.
Bytes ProgressiveJpeg(std::uint32_t width, std::uint32_t height, int scans) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC2};
    // The segment length includes its own two bytes: 2 + 1 + 2 + 2 + 1 + 3 = 11 for one component.
    // Height comes before width, the reverse of PNG.
    Put16(b, 11);
    b.push_back(8);
    Put16(b, height);
    Put16(b, width);
    b.insert(b.end(), {1, 1, 0x11, 0});
    for (int i = 0; i < scans; ++i) {
        b.insert(b.end(), {0xFF, 0xDA});
        // Two length bytes and the six below. The next marker follows at once, which is what makes
        // the scan empty.
        Put16(b, 8);
        b.insert(b.end(), {1, 1, 0, 0, 0x3F, 0});
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

} // namespace

// Hostile streams are refused before any decoder runs, each with a reason that says what is wrong.
TEST(ImageCheck, HostileStreamsAreRefusedWithTheirReason) {
    const Bytes tiny = PngHeader(1, 1);
    Bytes hugeIdat = tiny;
    Put32(hugeIdat, 0x7FFFFFFF);
    Append(hugeIdat, "IDAT");
    hugeIdat.insert(hugeIdat.end(), 64, 0);

    struct Row {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The first two rows separate two limits: 16384 x 16384 is within the side limit and fails on
    // the total, 20000 x 1 is small in total and fails on its side. The cuts at 8 and 14 bytes
    // leave the bare signature, and the signature with a length and half of the chunk type.
    const Row rows[] = {
        {"PNG claiming 16384 x 16384", PngHeader(16384, 16384), "16384 x 16384 exceeds the budget"},
        {"PNG claiming 20000 x 1", PngHeader(20000, 1), "exceeds 16384 pixels on a side"},
        {"PNG of size 0 x 5", PngHeader(0, 5), "empty size"},
        {"PNG with a 2 GB IDAT length", hugeIdat, "claims 2147483647 bytes"},
        {"PNG signature alone", Bytes(tiny.begin(), tiny.begin() + 8), "no header chunk"},
        {"PNG cut inside its header", Bytes(tiny.begin(), tiny.begin() + 14), "truncated"},
        {"JPEG claiming 16384 x 16384", ProgressiveJpeg(16384, 16384, 1), "exceeds the budget"},
        {"progressive JPEG with 5000 empty scans", ProgressiveJpeg(8, 8, 5000), "more than 100 scans"},
        {"JPEG with no frame header", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "no frame header"},
        {"Radiance HDR", Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n\x02\x02"), "not a PNG or JPEG"},
        {"GIF", Text("GIF89a\x10\x00\x10\x00\x80\x00\x00"), "not a PNG or JPEG"},
        {"PSD", Text("8BPS\x00\x01"), "not a PNG or JPEG"},
        {"PNM", Text("P6\n16384 16384\n255\n"), "not a PNG or JPEG"},
        {"BMP", Text("BM\x36\x00"), "not a PNG or JPEG"},
        {"empty", Bytes{}, "not a PNG or JPEG"},
    };
    for (const Row& r : rows) {
        // Fresh for each row, so a reason left by an earlier row cannot satisfy this one.
        std::string reason;
        EXPECT_FALSE(CheckImageBeforeDecoding(r.bytes.data(), r.bytes.size(), reason)) << r.what;
        EXPECT_NE(reason.find(r.reason), std::string::npos) << r.what << ": " << reason;
    }
}

TEST(ImageCheck, FormatsAreRecognisedByTheirBytesNotTheirName) {
    const Bytes png = PngHeader(4, 4);
    const Bytes jpeg = ProgressiveJpeg(4, 4, 1);
    EXPECT_EQ(SniffImageFormat(png.data(), png.size()), ImageFormat::Png);
    EXPECT_EQ(SniffImageFormat(jpeg.data(), jpeg.size()), ImageFormat::Jpeg);
    const Bytes gif = Text("GIF89a");
    EXPECT_EQ(SniffImageFormat(gif.data(), gif.size()), ImageFormat::Unknown);
    std::string reason;
    EXPECT_TRUE(CheckImageBeforeDecoding(jpeg.data(), jpeg.size(), reason)) << reason;
    // Exactly the limit is still accepted, so the bound is inclusive.
    const Bytes manyScans = ProgressiveJpeg(8, 8, static_cast<int>(Limits::JpegMaxScans));
    EXPECT_TRUE(CheckImageBeforeDecoding(manyScans.data(), manyScans.size(), reason)) << reason;
}

// Through the texture decoder: a hostile file named ".png" fails with the checker's reason.
TEST(ImageCheck, TheDecoderRefusesHostileFilesByContent) {
    TempDir dir;
    const fs::path path = dir / "hostile.png";
    const Bytes hdr = Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 64 +X 64\n\x02\x02\x00\x40\x80");
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(hdr.data(), 1, hdr.size(), f);
    // Closing flushes the buffered bytes, so it has to come before the decoder opens the file.
    std::fclose(f);
    std::string reason;
    EXPECT_EQ(ImageData::Decode(path.string(), reason), nullptr);
    // Compared whole, so the reason must arrive without a path or prefix added.
    EXPECT_EQ(reason, "not a PNG or JPEG image");
}
