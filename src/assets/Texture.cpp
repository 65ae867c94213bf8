/*
 * Turns an image file and its sidecar settings into a GL texture with an optional sprite grid and
 * per-frame anchors. Decode reads, checks and decodes the file into an ImageData that owns its
 * pixels. ReadMetaJson then derives the grid from the settings and the image size, so width and
 * height must be set before it runs, and reshapes the anchor table to the frame count. Upload
 * comes last, since it uses clampEdges and gives up the decoded pixels.
 */
#include "assets/Texture.h"

#include <GL/glew.h>
#include <stb_image.h>

#include <cstdio>
#include <limits>

#include "assets/ImageCheck.h"
#include "core/Json.h"
#include "core/Limits.h"

// ---------------------------------------------------------------------------------------------
// ImageData

namespace {

// The whole file, when it is a readable regular file of at most Limits::MaxImageFileBytes.
bool ReadImageFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = "cannot open the file";
        return false;
    }
    // The position at the end of the file is its size, known before anything is allocated; -1
    // stands for a failed seek or tell.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!ok) {
        reason = "cannot read the file";
    } else if (static_cast<unsigned long>(size) > Limits::MaxImageFileBytes) {
        reason = "file of " + std::to_string(size) + " bytes exceeds " + std::to_string(Limits::MaxImageFileBytes);
        ok = false;
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read, as from a file that shrank after being measured, is refused. An empty file
        // passes, zero bytes of zero being read, and goes on to the check in Decode.
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (!ok) reason = "cannot read the file";
    }
    std::fclose(file);
    return ok;
}

} // namespace

ImageData::~ImageData() {
    // The pixels come from stb_image's allocator, so they must go back through its own free
    // function.
    if (pixels) stbi_image_free(pixels);
}

std::unique_ptr<ImageData> ImageData::Decode(const std::string& path, std::string& reason) {
    std::vector<unsigned char> bytes;
    if (!ReadImageFile(path, bytes, reason)) return nullptr;
    // The bytes are recognised and their header held against the limits first, so no decoder
    // runs on another format, sizes a buffer from a hostile header or repeats scans without end.
    if (!CheckImageBeforeDecoding(bytes.data(), bytes.size(), reason)) return nullptr;
    // Owned from here on, so the early returns below also free any decoded pixels.
    auto image = std::make_unique<ImageData>();
    // The final 0 requests no conversion: channels is then also the number of bytes per pixel,
    // which Upload relies on when it picks the format.
    image->pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &image->width,
                                          &image->height, &image->channels, 0);
    if (!image->pixels) {
        const char* why = stbi_failure_reason();
        reason = why ? why : "cannot decode the image";
        return nullptr;
    }
    if (image->width <= 0 || image->height <= 0 || image->channels < 1 || image->channels > 4) {
        reason = "unsupported image layout";
        return nullptr;
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Anchors

Json::Value Anchor::ToJson() const {
    Json::Value value = WriteVector2({x, y});
    value["angle"] = static_cast<double>(angle);
    return value;
}

std::vector<Anchor> ReadAnchors(const Json::Value& array) {
    std::vector<Anchor> list;
    const Json::ArrayIndex count = BoundedCount(array, Limits::MaxAnchorEntries, "sprite sheet \"anchors\"");
    list.reserve(count);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        // The entry number joins the way named in an error, so a bad value can be traced to its
        // anchor.
        ReadInField("\"anchors\" entry " + std::to_string(i), [&] {
            const Json::Value& element = JsonObject(array[i], {});
            list.push_back({ReadJsonNumber<float>(element, "x"), ReadJsonNumber<float>(element, "y"),
                            ReadJsonNumber<float>(element, "angle")});
        });
    }
    return list;
}

// Gives each anchor n frames. The list is stored anchor by anchor, so frame f of anchor a sits at
// a * spriteCount + f, and a new frame count moves every block after the first. Returns false,
// with the table untouched, when the result would pass Limits::MaxAnchorEntries.
bool AnchorTable::Resize(std::uint64_t n) {
    if (n == spriteCount) return true;
    if (anchorCount == 0) {
        spriteCount = n;
        return true;
    }
    // anchorCount stays, so a later growth refills the blocks with NewAnchor.
    if (n == 0) {
        spriteCount = 0;
        anchors.clear();
        return true;
    }
    // Dividing the limit avoids the overflow that anchorCount * n could hit; anchorCount is not
    // zero here.
    if (n > Limits::MaxAnchorEntries / anchorCount) return false;
    const std::uint64_t target = anchorCount * n;
    // A table whose list is shorter than its blocks (never one read from a sidecar, whose frame
    // count derives from the list's length) is rebuilt like one without frames.
    if (spriteCount == 0 || spriteCount > anchors.size() / anchorCount) {
        anchors.resize(target, NewAnchor);
        spriteCount = n;
        return true;
    }
    // Reshape block by block.
    const std::uint64_t old = spriteCount;
    // Growing pads the end of each block, shrinking cuts it. With two anchors, a0 a1 a2 b0 b1 b2
    // becomes a0 a1 b0 b1 for n = 2, and for n = 4 each block gains one NewAnchor after its third
    // entry.
    const std::uint64_t kept = old < n ? old : n;
    std::vector<Anchor> reshaped;
    // The extra room is for entries beyond the last whole block: 7 entries for 2 anchors make 3
    // frames each and leave 1 over.
    reshaped.reserve(target + (anchors.size() - anchorCount * old));
    for (std::uint64_t block = 0; block < anchorCount; ++block) {
        const auto begin = anchors.begin() + static_cast<std::ptrdiff_t>(block * old);
        reshaped.insert(reshaped.end(), begin, begin + static_cast<std::ptrdiff_t>(kept));
        reshaped.resize(reshaped.size() + (n - kept), NewAnchor);
    }
    // Those leftover entries are carried along unchanged at the end.
    reshaped.insert(reshaped.end(), anchors.begin() + static_cast<std::ptrdiff_t>(anchorCount * old), anchors.end());
    anchors = std::move(reshaped);
    spriteCount = n;
    return true;
}

Json::Value AnchorTable::ToJson() const {
    Json::Value value(Json::objectValue);
    for (const Anchor& anchor : anchors) value["anchors"].append(anchor.ToJson());
    // The frame count is not written, because ReadMetaJson derives it from the list length and
    // this number.
    value["anchorCount"] = Json::Value(static_cast<Json::UInt64>(anchorCount));
    return value;
}

// ---------------------------------------------------------------------------------------------
// Texture

void Texture::SetWholeImage() {
    // The single frame spans the full 0 to 1 texture range, and zero steps leave no second cell to
    // move to.
    uOffset = uStep = vOffset = vStep = 0.0f;
    uSize = vSize = 1.0f;
    capacity = 0;
    spriteCount = 0;
}

namespace {

// Cells along one axis, as the unsigned 32-bit grid arithmetic gives them:
// (extent - offset + padding) / (sprite + padding). False when that arithmetic wraps (an offset
// beyond the extent plus one padding, or sums past 32 bits), where it has no meaningful result.
bool CellsAlong(std::int32_t extent, std::uint32_t offset, std::uint32_t padding, std::uint32_t sprite,
                std::uint32_t& cells) {
    constexpr std::int64_t max32 = std::numeric_limits<std::uint32_t>::max();
    // Signed 64-bit arithmetic lets an oversized offset show up as a negative span. One padding is
    // added because the last sprite needs none after it: extent 34, offset 0, padding 2 and sprite
    // 16 give 36 / 18 = 2 cells, where 34 / 18 would give 1.
    const std::int64_t span = std::int64_t{extent} - offset + padding;
    const std::int64_t cell = std::int64_t{sprite} + padding;
    if (span < 0 || span > max32 || cell > max32) return false;
    cells = static_cast<std::uint32_t>(span / cell);
    return true;
}

} // namespace

// Returns an empty string, or a warning when the grid or the anchors could not be applied; the
// texture stays usable either way. Null settings leave the flags and anchors as they were.
std::string Texture::ReadMetaJson(const Json::Value& meta) {
    if (meta.isNull()) {
        SetWholeImage();
        return {};
    }
    isSpritesheet = ReadJsonBool(meta, "isSpritesheet");
    clampEdges = ReadJsonBool(meta, "clampEdges");
    if (isSpritesheet) {
        sheetOffsetX = ReadJsonNumber<std::uint32_t>(meta, "sheetOffsetX");
        sheetPaddingX = ReadJsonNumber<std::uint32_t>(meta, "sheetPaddingX");
        spriteWidth = ReadJsonNumber<std::uint32_t>(meta, "spriteWidth");
        sheetOffsetY = ReadJsonNumber<std::uint32_t>(meta, "sheetOffsetY");
        sheetPaddingY = ReadJsonNumber<std::uint32_t>(meta, "sheetPaddingY");
        spriteHeight = ReadJsonNumber<std::uint32_t>(meta, "spriteHeight");
        spriteCount = ReadJsonNumber<std::uint32_t>(meta, "spriteCount");
    }
    const Json::Value& anchorObject = ReadJsonObject(meta, "anchors");
    // Filled apart from the member, so an exception from a bad entry leaves the existing anchors
    // intact.
    AnchorTable table;
    ReadInField("\"anchors\"", [&] {
        table.anchors = ReadAnchors(ReadJsonArray(anchorObject, "anchors"));
        table.anchorCount = ReadJsonNumber<std::uint64_t>(anchorObject, "anchorCount");
    });
    // 12 entries for 3 anchors give 4 frames; a remainder is ignored, and a zero anchorCount must
    // not reach the division.
    table.spriteCount = table.anchorCount != 0 ? table.anchors.size() / table.anchorCount : 0;
    anchors = std::move(table);

    // This also keeps a zero cell size out of the division in CellsAlong.
    if (!isSpritesheet || spriteWidth == 0 || spriteHeight == 0) {
        SetWholeImage();
        return {};
    }
    std::uint32_t rows = 0;
    if (!CellsAlong(width, sheetOffsetX, sheetPaddingX, spriteWidth, columns) ||
        !CellsAlong(height, sheetOffsetY, sheetPaddingY, spriteHeight, rows)) {
        // The first call may have set columns before the second one failed.
        columns = 0;
        SetWholeImage();
        return "sprite grid does not fit the " + std::to_string(width) + " x " + std::to_string(height) +
               " image; using the whole image";
    }
    // columns <= width and rows <= height, so the product stays far inside 32 bits.
    capacity = columns * rows;
    // Zero or too many frames means the full grid: with 4 columns and 2 rows, 0 and 9 both become
    // 8, while 6 stays 6.
    if (spriteCount == 0 || spriteCount > capacity) spriteCount = capacity;

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    uOffset = static_cast<float>(sheetOffsetX) / w;
    // The step includes the padding and the size does not: for width 64, sprite 14 and padding 2,
    // the step is 0.25 and the size 0.21875. The sum cannot wrap, as CellsAlong has refused cells
    // past 32 bits.
    uStep = static_cast<float>(spriteWidth + sheetPaddingX) / w;
    uSize = static_cast<float>(spriteWidth) / w;
    vOffset = static_cast<float>(sheetOffsetY) / h;
    vStep = static_cast<float>(spriteHeight + sheetPaddingY) / h;
    vSize = static_cast<float>(spriteHeight) / h;
    if (!anchors.Resize(spriteCount)) {
        return "anchor table of " + std::to_string(anchors.anchorCount) + " anchors for " +
               std::to_string(spriteCount) + " frames is too large; anchors left as read";
    }
    return {};
}

void Texture::WriteMetaJson(Json::Value& meta) const {
    meta["type"] = type;
    meta["isSpritesheet"] = isSpritesheet;
    if (clampEdges) meta["clampEdges"] = true;
    if (isSpritesheet) {
        meta["sheetOffsetX"] = sheetOffsetX;
        meta["sheetPaddingX"] = sheetPaddingX;
        meta["spriteWidth"] = spriteWidth;
        meta["sheetOffsetY"] = sheetOffsetY;
        meta["sheetPaddingY"] = sheetPaddingY;
        meta["spriteHeight"] = spriteHeight;
        // This is the count ReadMetaJson settled on, not necessarily the one it read.
        meta["spriteCount"] = spriteCount;
    }
    meta["anchors"] = anchors.ToJson();
}

// Needs a current GL context. Without decoded pixels it does nothing, so a second call after a
// successful one is harmless.
void Texture::Upload() {
    if (!imageData) return;
    GLenum format = GL_RGBA;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    switch (imageData->channels) {
    case 1:
        format = GL_RED;
        // Grey is stored in red alone, so the swizzle repeats it in green and blue and reads alpha
        // as one.
        swizzle[0] = swizzle[1] = swizzle[2] = GL_RED;
        swizzle[3] = GL_ONE;
        break;
    case 2:
        format = GL_RG;
        swizzle[0] = swizzle[1] = swizzle[2] = GL_RED;
        // Grey with alpha arrives as red and green, so alpha is read from green.
        swizzle[3] = GL_GREEN;
        break;
    case 3:
        format = GL_RGB;
        break;
    default:
        format = GL_RGBA;
        break;
    }
    textureId.Generate();
    glBindTexture(GL_TEXTURE_2D, textureId);
    const GLint wrap = clampEdges ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Only level 0 is uploaded; GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (imageData->channels < 3) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Decoded rows are tightly packed, whatever their width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), imageData->width, imageData->height, 0, format,
                 GL_UNSIGNED_BYTE, imageData->pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // GL has copied the pixels by the time glTexImage2D returns, so the decoded image can go.
    imageData.reset();
}
