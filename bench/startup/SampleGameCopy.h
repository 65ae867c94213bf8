#pragma once
// The copy of the sample game folder that the benchmarks' child programs run on, made once per
// benchmark program in a fresh temporary folder (a run writes nothing there unless it fails).
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameFolder.h"

inline const std::filesystem::path& SampleGameCopy() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-bench-game-XXXXXX").string();
        const std::filesystem::path made = mkdtemp(pattern.data());
        CopyGameFolder(made);
        return made;
    }();
    return root;
}
