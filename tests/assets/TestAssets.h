#pragma once
// Two small asset types with IO handlers, for the asset-identity tests.
#include <fstream>
#include <iterator>
#include <string>

#include "assets/AssetIO.h"
#include "assets/AssetWrapper.h"

// The file's text; the sidecar's "data" is kept as given.
struct NoteAsset {
    std::string text;
    Json::Value meta;
};

class NoteIOHandler : public Corvath::AssetIO<NoteAsset, Corvath::DefaultCTime> {
public:
    NoteAsset Load(const std::filesystem::path& fullPath, const std::filesystem::path&,
                   const Json::Value& meta) override {
        std::ifstream in(fullPath, std::ios::binary);
        return NoteAsset{std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), meta};
    }
    void Save(const std::filesystem::path&, const std::filesystem::path&, const NoteAsset& asset,
              Json::Value& meta) override {
        meta = asset.meta;
    }
};

// A second type, for handles given another type's id.
struct CountAsset {
    int count = 0;
};

class CountIOHandler : public Corvath::AssetIO<CountAsset, Corvath::DefaultCTime> {
public:
    CountAsset Load(const std::filesystem::path&, const std::filesystem::path&, const Json::Value& meta) override {
        return CountAsset{meta["count"].asInt()};
    }
};

using NoteWrapper = Corvath::AssetWrapper<NoteAsset, NoteIOHandler>;
using CountWrapper = Corvath::AssetWrapper<CountAsset, CountIOHandler>;
using NoteHandle = Corvath::AssetPointer<NoteAsset>;
using CountHandle = Corvath::AssetPointer<CountAsset>;
