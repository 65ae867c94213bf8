/*
 * Converts between a sidecar document and an asset's id and settings, opening the file by its full
 * path but naming it in warnings by the relative one.
 */
#include "assets/Sidecar.h"

#include "assets/AssetFiles.h"
#include "core/Json.h"
#include "core/Log.h"

namespace Corvath {

SidecarContents ReadSidecar(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath) {
    SidecarContents contents;
    const std::string name = SidecarPath(relativePath).generic_string();
    const Json::Value root = ParseJsonObjectFile(SidecarPath(fullPath).string(), name);
    if (root.isNull()) return contents;
    // The key is passed as a begin and end pointer, hence the length 4; an absent key gives null.
    if (const Json::Value* uuid = root.find("uuid", "uuid" + 4)) {
        const std::string refused = ConvertAssetUUID(*uuid, contents.id);
        if (!refused.empty()) {
            // Whatever the conversion left behind, a refused value must read as no stored id.
            contents.id = 0;
            Debug::Warn(name + ": \"uuid\": " + refused + "; the asset gets a fresh id");
        }
    }
    if (const Json::Value* data = root.find("data", "data" + 4)) contents.data = *data;
    return contents;
}

bool WriteSidecar(const std::filesystem::path& fullPath, AssetUUID id, const Json::Value& data) {
    Json::Value root(Json::objectValue);
    root["uuid"] = WriteAssetUUID(id);
    root["data"] = data;
    return WriteJsonFile(root, SidecarPath(fullPath).string());
}

} // namespace Corvath
