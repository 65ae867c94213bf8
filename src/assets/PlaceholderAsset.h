#pragma once
// A stand-in for an asset type whose own module is not part of the engine yet. Its files are
// matched by the type's extensions and go through the same jobs, sidecars, ids, wrappers, stores and
// folder tree as any asset, so no file type is dropped or counted differently; the file itself is
// not read. `Kind` is a tag naming the type.
#include <filesystem>

#include "assets/AssetIO.h"

template <class Kind>
struct PlaceholderAsset {
    Json::Value meta;  // the sidecar's "data", kept for the type's own loader
};

template <class Kind>
class PlaceholderIOHandler : public Corvath::AssetIO<PlaceholderAsset<Kind>, Corvath::DefaultCTime> {
public:
    PlaceholderAsset<Kind> Load(const std::filesystem::path&, const std::filesystem::path&,
                                const Json::Value& meta) override {
        return PlaceholderAsset<Kind>{meta};
    }
    void Save(const std::filesystem::path&, const std::filesystem::path&, const PlaceholderAsset<Kind>& asset,
              Json::Value& meta) override {
        meta = asset.meta;
    }
};
