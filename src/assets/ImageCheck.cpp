/*
 * Decides from raw bytes whether an image may go on to the decoder. CheckImageBeforeDecoding picks
 * a walker by signature; CheckPng steps from chunk to chunk and CheckJpeg from marker to marker,
 * and both pass the first header's dimensions to CheckSize. Each walker tests the bytes left
 * before it reads or skips, and a refusal leaves its text in `reason`.
 */
#include "assets/ImageCheck.h"

#include <cstdint>
#include <cstring>

#include "core/Limits.h"

namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Most significant byte first, whatever the host's byte order: 00 00 01 00 gives 256. The caller
// guarantees four readable bytes.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t BigEndian16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

bool CheckSize(std::uint64_t width, std::uint64_t height, std::string& reason) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) {
        reason = "image header gives an empty size (" + size + ")";
        return false;
    }
    if (width > Limits::MaxTextureSize || height > Limits::MaxTextureSize) {
        reason = "image of " + size + " exceeds " + std::to_string(Limits::MaxTextureSize) + " pixels on a side";
        return false;
    }
    // The product cannot wrap: the arguments are 64-bit, and both sides have already passed the
    // per-side limit.
    if (width * height > Limits::MaxTexturePixels) {
        reason = "image of " + size + " exceeds the budget of " + std::to_string(Limits::MaxTexturePixels) + " pixels";
        return false;
    }
    return true;
}

// Chunks: 4-byte length, 4-byte type, data, 4-byte CRC; IHDR first, IEND last.
bool CheckPng(const unsigned char* bytes, std::size_t size, std::string& reason) {
    std::size_t at = sizeof PngSignature;
    bool sized = false;
    while (at < size) {
        // 12 is the size of a chunk without data: length, type and CRC. Passing this test also
        // keeps the subtraction below from wrapping.
        if (size - at < 12) {
            reason = "PNG stream is truncated inside a chunk header";
            return false;
        }
        const std::uint64_t length = BigEndian32(bytes + at);
        // Compared with what is left rather than added to `at`, so a huge length cannot overflow
        // the sum.
        if (length > size - at - 12) {
            reason = "PNG chunk claims " + std::to_string(length) + " bytes, more than the file holds";
            return false;
        }
        const unsigned char* type = bytes + at + 4;
        // Runs for the first chunk only, which must be IHDR. Width and height fill the first 8
        // data bytes, hence the minimum length.
        if (!sized) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length < 8) {
                reason = "PNG stream does not begin with its header chunk";
                return false;
            }
            if (!CheckSize(BigEndian32(bytes + at + 8), BigEndian32(bytes + at + 12), reason)) return false;
            sized = true;
        }
        // The walk ends here; bytes after IEND are not examined.
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        // An IHDR with 13 data bytes at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    // A stream without IEND is left to the decoder, which reports what it misses.
    if (!sized) reason = "PNG stream has no header chunk";
    return sized;
}

bool IsStartOfFrame(unsigned char marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers: FF xx, most followed by a 2-byte length. Inside entropy-coded data an FF byte is always
// followed by 00 (stuffing), a restart marker D0..D7 or a fill FF, so every other FF xx there is the
// next marker.
bool CheckJpeg(const unsigned char* bytes, std::size_t size, std::string& reason) {
    // Starts after the two-byte start-of-image marker that SniffImageFormat matched.
    std::size_t at = 2;
    std::size_t scans = 0;
    bool sized = false;
    while (at + 1 < size) {
        if (bytes[at] != 0xFF) {
            ++at;  // entropy-coded data
            continue;
        }
        const unsigned char marker = bytes[at + 1];
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            // A fill FF advances by one byte only, because the FF after it may begin the real
            // marker: in FF FF DA the second FF does. The other codes here have no length field
            // and are skipped whole.
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9) break;  // end of image
        if (at + 4 > size) break;
        const std::size_t length = BigEndian16(bytes + at + 2);
        // The length counts its own two bytes, so less than 2 is malformed. The test above left at
        // least 4 bytes, so the subtraction cannot wrap.
        if (length < 2 || length > size - at - 2) {
            reason = "JPEG segment claims more bytes than the file holds";
            return false;
        }
        if (IsStartOfFrame(marker) && !sized) {
            // 7 covers the length field (2), the sample precision (1), height (2) and width (2),
            // which puts the reads below inside the segment.
            if (length < 7) {
                reason = "JPEG frame header is truncated";
                return false;
            }
            // JPEG stores height before width, so the later offset is passed first.
            if (!CheckSize(BigEndian16(bytes + at + 7), BigEndian16(bytes + at + 5), reason)) return false;
            sized = true;
        }
        // Counts start-of-scan markers. The step below skips just the scan's header; its
        // entropy-coded data is then passed byte by byte at the top of the loop.
        if (marker == 0xDA && ++scans > Limits::JpegMaxScans) {
            reason = "JPEG stream has more than " + std::to_string(Limits::JpegMaxScans) + " scans";
            return false;
        }
        at += 2 + length;
    }
    // Both breaks and the end of the data lead here, so the result depends on whether a frame
    // header was accepted.
    if (!sized) reason = "JPEG stream has no frame header";
    return sized;
}

} // namespace

ImageFormat SniffImageFormat(const unsigned char* bytes, std::size_t size) {
    // The size is tested first, so inputs shorter than a signature are never read past their end.
    if (size >= sizeof PngSignature && std::memcmp(bytes, PngSignature, sizeof PngSignature) == 0) return ImageFormat::Png;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool CheckImageBeforeDecoding(const unsigned char* bytes, std::size_t size, std::string& reason) {
    switch (SniffImageFormat(bytes, size)) {
        case ImageFormat::Png:
            return CheckPng(bytes, size, reason);
        case ImageFormat::Jpeg:
            return CheckJpeg(bytes, size, reason);
        case ImageFormat::Unknown:
            break;
    }
    reason = "not a PNG or JPEG image";
    return false;
}
