#pragma once
// Reads and writes ".pfb" files (see scene/Prefab.h for the form). Load runs on the load workers.
#include "assets/AssetIO.h"
#include "scene/Prefab.h"

class PrefabIOHandler : public Corvath::AssetIO<Prefab, Corvath::DefaultCTime> {
public:
    // The file parsed into a tree; a file that cannot be opened, is empty or is not JSON gives a
    // root node with an empty name and nothing else. Messages name the relative path.
    Prefab Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                const Json::Value& meta) override;
    // Writes the tree to the file (truncating it); the sidecar's "data" stays null.
    void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath, const Prefab& asset,
              Json::Value& meta) override;
};
