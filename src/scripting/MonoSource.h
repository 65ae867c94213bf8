#pragma once
// The asset of a ".cs" file of "Game Assets": nothing of the file is read; a loaded C# source only
// tells the script runtime that the game's prebuilt assemblies are to be loaded.
#include <filesystem>

#include "assets/AssetIO.h"

struct MonoSource {
    bool loaded = false;
};

class MonoSourceIOHandler : public Corvath::AssetIO<MonoSource, Corvath::DefaultCTime> {
public:
    // A source whose flag is set; the file is not read.
    MonoSource Load(const std::filesystem::path&, const std::filesystem::path&, const Json::Value&) override {
        return MonoSource{true};
    }
};
