#pragma once
// The texture's IO handler. Load decodes the image and reads the sidecar's "data" (any thread);
// Finalize uploads the pixels to GL and frees them (main thread); Save writes the sidecar's "data"
// with the effective sheet values.
#include <filesystem>

#include <json/value.h>

#include "assets/AssetIO.h"
#include "assets/Texture.h"

class TextureIOHandler : public Corvath::AssetIO<Texture, Corvath::DefaultCTime> {
public:
    // Fatal (AssertFail) when the file cannot be opened or decoded ("Failed to load texture!") and,
    // after decoding, when "type" is 0 ("Tried to load texture with undefined type."); both name
    // the file. A sprite grid or anchor table the sidecar gets wrong is reported on standard error
    // and read as the whole image / as written. Wrong JSON types throw Json::LogicError.
    Texture Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                 const Json::Value& meta) override;
    void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath, const Texture& texture,
              Json::Value& meta) override;
    void Finalize(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                  Texture& texture) override;
};
