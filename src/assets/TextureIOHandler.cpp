/*
 * Turns an image file and its sidecar JSON into a Texture in two stages. Loading decodes the
 * pixels and derives the sheet grid, and finalizing hands those pixels to GL. In between, the
 * Texture carries its decoded image; saving needs only the metadata fields and ignores both paths.
 */
#include "assets/TextureIOHandler.h"

#include <string>

#include "assets/AssetWrapper.h"
#include "assets/Sidecar.h"
#include "core/Json.h"
#include "core/Log.h"

Texture TextureIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                               const Json::Value& meta) {
    // A sidecar without "type" keeps 1 and so passes the zero check after decoding.
    std::int32_t type = 1;
    Corvath::ReadSidecarData(relativePath, meta, [&](const Json::Value& data) {
        if (data.isMember("type")) type = ReadJsonNumber<std::int32_t>(data, "type");
    });
    const std::string name = Corvath::detail::AssetNameOf(relativePath);

    std::string reason;
    std::unique_ptr<ImageData> image = ImageData::Decode(fullPath.generic_string(), reason);
    if (!image) AssertFail("Failed to load texture! " + name + ": " + reason);

    Texture texture;
    texture.width = image->width;
    texture.height = image->height;
    texture.channels = image->channels;
    texture.imageData = std::move(image);
    if (type == 0) AssertFail("Tried to load texture with undefined type. " + name);
    texture.type = type;
    std::string problem;
    // Runs after width and height are set, because the sprite grid is checked against the image
    // size.
    Corvath::ReadSidecarData(relativePath, meta, [&](const Json::Value& data) { problem = texture.ReadMetaJson(data); });
    if (!problem.empty()) Debug::Warn(name + ": " + problem);
    return texture;
}

void TextureIOHandler::Save(const std::filesystem::path&, const std::filesystem::path&, const Texture& texture,
                            Json::Value& meta) {
    texture.WriteMetaJson(meta);
}

void TextureIOHandler::Finalize(const std::filesystem::path&, const std::filesystem::path&, Texture& texture) {
    texture.Upload();
}
