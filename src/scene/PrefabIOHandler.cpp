#include "scene/PrefabIOHandler.h"

#include <fstream>

#include "core/Json.h"
#include "core/Log.h"

Prefab PrefabIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                             const Json::Value&) {
    const Json::Value document = ParseJsonFile(fullPath.string());
    Prefab prefab;
    prefab.root = std::make_unique<PrefabNode>(document, relativePath.generic_string());
    return prefab;
}

void PrefabIOHandler::Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                           const Prefab& asset, Json::Value& meta) {
    meta = Json::Value();
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        Debug::Warn(relativePath.generic_string() + ": cannot be written");
        return;
    }
    WriteJsonStream(asset.root ? asset.root->ToJson() : PrefabNode().ToJson(), out);
}
