#pragma once
// The model's IO handler. Load imports the file as a static mesh set (any thread); Finalize uploads
// every mesh, in order (main thread); Save writes "boolAnimated", which the import always clears.
#include <filesystem>

#include <json/value.h>

#include "assets/AssetIO.h"
#include "assets/Model.h"

class ModelIOHandler : public Corvath::AssetIO<Model, Corvath::DefaultCTime> {
public:
    // Reads "boolAnimated" (no effect: models are static), then imports. A file the importer cannot
    // read gives the empty model, reported on standard error with the file's name; so do left-out
    // primitives. A "boolAnimated" of the wrong JSON type throws Json::LogicError.
    Model Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
               const Json::Value& meta) override;
    void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath, const Model& model,
              Json::Value& meta) override;
    void Finalize(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                  Model& model) override;
};
