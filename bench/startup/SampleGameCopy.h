#pragma once
// The copy of the sample game folder that the benchmarks' child programs run on, made once per
// benchmark program in a fresh temporary folder (a run writes nothing there unless it fails).
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameFolder.h"

// A new empty folder "<stem>-XXXXXX" in the temporary folder; an empty path when none can be made.
inline std::filesystem::path NewTempFolder(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

inline const std::filesystem::path& SampleGameCopy() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path made = NewTempFolder("engine-bench-game");
        CopyGameFolder(made);
        return made;
    }();
    return root;
}
