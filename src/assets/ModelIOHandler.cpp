/*
 * Splits a model's life between threads: Load fills CPU-side lists without a GL call, Finalize
 * later turns them into GL buffers, and Save records the one setting.
 */
#include "assets/ModelIOHandler.h"

#include <string>

#include "assets/AssetWrapper.h"
#include "assets/Sidecar.h"
#include "core/Json.h"
#include "core/Log.h"

Model ModelIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                           const Json::Value& meta) {
    Model model;
    // Runs before the import, so a wrongly typed setting throws before the model file is parsed.
    Corvath::ReadSidecarData(relativePath, meta, [&](const Json::Value& data) { model.animated = ReadJsonBool(data, "boolAnimated"); });
    std::string message;
    const bool imported = model.Import(fullPath.generic_string(), message);
    // A successful import can carry a message too, about left-out primitives.
    if (!message.empty()) {
        Debug::Warn(Corvath::detail::AssetNameOf(relativePath) + (imported ? ": " : ": not imported, ") + message);
    }
    return model;
}

void ModelIOHandler::Save(const std::filesystem::path&, const std::filesystem::path&, const Model& model,
                          Json::Value& meta) {
    meta["boolAnimated"] = model.animated;
}

void ModelIOHandler::Finalize(const std::filesystem::path&, const std::filesystem::path&, Model& model) {
    for (Mesh& mesh : model.meshes) mesh.Upload();
}
