#include "core/EngineSettings.h"

#include "core/Json.h"
#include "core/Log.h"

namespace {
int ReadSize(const Json::Value& root, const std::string& path, const char* key, int fallback) {
    int value = 0;
    try {
        value = ReadJsonNumber<std::int32_t>(root, key);
    } catch (const Json::LogicError& error) {
        AssertFail(path + ": " + error.what());
    }
    return value > 0 ? value : fallback;
}
} // namespace

EngineSettings ReadEngineSettings(const std::string& path) {
    const Json::Value root = ParseJsonObjectFile(path);
    EngineSettings settings;
    settings.width = ReadSize(root, path, "engineWidth", 1600);
    settings.height = ReadSize(root, path, "engineHeight", 800);
    return settings;
}
