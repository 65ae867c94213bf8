#pragma once
// The texture asset: one decoded image file, its GL texture once uploaded, and the sprite-sheet
// grid and per-frame anchor points its sidecar's "data" object gives.
//
// Frame f of a sheet (0 <= f < spriteCount) is the cell in column f % columns and row f / columns;
// its texture coordinates begin at (uOffset + column * uStep, vOffset + row * vStep) and span
// (uSize, vSize). v counts from the image's top row, which is uploaded first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/GlName.h"

// A decoded image: rows from the top down, tightly packed, 8 bits per channel, `channels` 1 to 4
// (grey, grey and alpha, RGB, RGBA). Owns the decoder's pixel buffer.
struct ImageData {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = nullptr;

    ImageData() = default;
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Decodes the file with its own channel count, no vertical flip, 16-bit samples reduced to 8.
    // Images larger than Limits::MaxTextureSize on a side are refused before decoding.
    // On failure returns null and sets `reason`.
    static std::unique_ptr<ImageData> Decode(const std::string& path, std::string& reason);
};

struct Anchor {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;

    // {"x", "y", "angle"}: x and y as the engine writes a Vector2, the angle as a real number.
    Json::Value ToJson() const;
};

// The anchor the system creates when a table grows.
inline constexpr Anchor NewAnchor{0.5f, 0.5f, 0.0f};

// One Anchor per element of the array, in order; absent members read 0; null gives no anchors.
std::vector<Anchor> ReadAnchors(const Json::Value& array);

// Anchor points per sprite frame, anchor-major: anchor a of frame f is at a * spriteCount + f.
struct AnchorTable {
    std::vector<Anchor> anchors;
    std::uint64_t anchorCount = 0;  // anchor points per frame ("anchorCount")
    std::uint64_t spriteCount = 0;  // entries per anchor; derived, never stored in JSON

    // Reshapes the table to n frames: each anchor's block is cut or padded with NewAnchor at its
    // own end; entries behind the last whole block stay behind it. With anchorCount 0 only the
    // frame count changes; n = 0 empties the list; from 0 frames the list is cut or padded to
    // anchorCount * n. Returns false, leaving the table unchanged, when the result would exceed
    // Limits::MaxAnchorEntries entries.
    bool Resize(std::uint64_t n);

    // {"anchors": [Anchor...] (null when empty), "anchorCount": anchorCount}.
    Json::Value ToJson() const;
};

// Moved, never copied: a move takes the GL texture and the pixels, leaving name 0 and no image.
class Texture {
public:
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 0;
    std::int32_t type = 0;  // stored and written back; nothing interprets it
    bool isSpritesheet = false;
    // The image is drawn once across its surface, not tiled (the sidecar's "clampEdges"): its
    // edges are clamped, so that linear filtering at one edge never blends in the opposite edge.
    bool clampEdges = false;
    std::uint32_t sheetOffsetX = 0;
    std::uint32_t sheetPaddingX = 0;
    std::uint32_t spriteWidth = 0;
    std::uint32_t sheetOffsetY = 0;
    std::uint32_t sheetPaddingY = 0;
    std::uint32_t spriteHeight = 0;
    std::uint32_t capacity = 0;     // cells that fit in the image
    std::uint32_t spriteCount = 0;  // frames in use, at most capacity; 0 for a plain texture
    std::uint32_t columns = 0;
    float uOffset = 0.0f;
    float uStep = 0.0f;
    float uSize = 0.0f;
    float vOffset = 0.0f;
    float vStep = 0.0f;
    float vSize = 0.0f;
    AnchorTable anchors;
    GlTexture textureId;  // 0 until uploaded
    std::unique_ptr<ImageData> imageData;  // from decoding until upload

    // Reads the sidecar's "data" object: the sheet flag, the clamped edges (absent: repeated), the
    // sheet keys when it is a sheet, the anchors, then derives the grid and texture coordinates. Null meta gives the whole image.
    // A grid the image cannot hold (an offset beyond the image plus one padding, sums that do not
    // fit 32 bits) gives the whole image; an anchor table too large to reshape stays as read.
    // Returns a description of what was refused, empty when nothing was.
    // A value of the wrong JSON type throws Json::LogicError.
    std::string ReadMetaJson(const Json::Value& meta);

    // Writes "type", "isSpritesheet", "clampEdges" (only when set, so that files without it stay as
    // they are), the sheet keys (sheets only, "spriteCount" the effective count) and "anchors".
    void WriteMetaJson(Json::Value& meta) const;

    // Main thread: creates the GL texture from the pixels (repeat wrap, or clamped edges when
    // clampEdges is set; linear filtering) and
    // frees them. Grey images upload as one channel read as grey, grey-and-alpha as two channels
    // read as grey with alpha. Does nothing without pixels.
    void Upload();

private:
    void SetWholeImage();
};
