#pragma once
// Reading and writing the JSON file of a diagram or animation set, shared by their IO handlers.
#include <filesystem>
#include <fstream>

#include <json/json.h>

#include "core/Json.h"
#include "core/Log.h"

// The parsed file (null when it cannot be opened or is not JSON).
inline Json::Value ReadDataFile(const std::filesystem::path& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    return ParseJsonStream(in);
}

// Writes the value to the file (truncating it); a file that cannot be written is reported.
inline void WriteDataFile(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                          const Json::Value& value) {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        Debug::Warn(relativePath.generic_string() + ": cannot be written");
        return;
    }
    WriteJsonStream(value, out);
}
