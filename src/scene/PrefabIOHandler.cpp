/*
 * Reads a prefab file into a node tree and writes a tree back as JSON.
 */
#include "scene/PrefabIOHandler.h"

#include <fstream>

#include "core/Json.h"
#include "core/Log.h"

Prefab PrefabIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                             const Json::Value&) {
    // The generic form uses "/" on every platform, so messages name files alike.
    const std::string file = relativePath.generic_string();
    const Json::Value document = ParseJsonObjectFile(fullPath.string(), file);
    Prefab prefab;
    prefab.root = std::make_unique<PrefabNode>(document, file);
    return prefab;
}

void PrefabIOHandler::Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                           const Prefab& asset, Json::Value& meta) {
    // Reset before the file is opened, so it is null even when writing fails.
    meta = Json::Value();
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        Debug::Warn(relativePath.generic_string() + ": cannot be written");
        return;
    }
    // A prefab without a root is written as an empty node.
    WriteJsonStream(asset.root ? asset.root->ToJson() : PrefabNode().ToJson(), out);
}
