#pragma once
// Copies the sample game folder, or another game folder, (without its "Logs") into a folder, for
// runs that must not touch the original.
#include <filesystem>

inline void CopyGameFolder(const std::filesystem::path& destination,
                           const std::filesystem::path& source = ENGINE_GAME_DIR) {
    namespace fs = std::filesystem;
    fs::create_directories(destination);
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() == "Logs") continue;
        fs::copy(entry.path(), destination / entry.path().filename(), fs::copy_options::recursive);
    }
}
