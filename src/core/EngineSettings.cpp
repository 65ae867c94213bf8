#include "core/EngineSettings.h"

#include <string>

#include "core/Json.h"
#include "core/LoadingFile.h"

namespace {
// The member as a size: a positive 32-bit integer, or `fallback` (absent, null, 0 or negative
// silently; a value that is not a 32-bit integer with a warning naming the file and the key).
int ReadSize(const Json::Value& root, const char* key, int fallback) {
    int value = 0;
    if (!ReadOrWarn("read as " + std::to_string(fallback), [&] { value = ReadJsonNumber<std::int32_t>(root, key); }))
        return fallback;
    return value > 0 ? value : fallback;
}
} // namespace

EngineSettings ReadEngineSettings(const std::string& path) {
    const Json::Value root = ParseJsonObjectFile(path);
    const LoadingFile reading(path);
    EngineSettings settings;
    settings.width = ReadSize(root, "engineWidth", settings.width);
    settings.height = ReadSize(root, "engineHeight", settings.height);
    return settings;
}
