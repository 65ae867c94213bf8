#include "core/EngineSettings.h"

#include "core/Json.h"
#include "core/Log.h"

namespace {
int ReadSize(const Json::Value& root, const std::string& path, const char* key, int fallback) {
    int value = 0;
    try {
        value = root[key].asInt();
    } catch (const Json::LogicError&) {
        AssertFail(path + ": \"" + key + "\" is not a 32-bit integer");
    }
    return value > 0 ? value : fallback;
}
} // namespace

EngineSettings ReadEngineSettings(const std::string& path) {
    const Json::Value root = ParseJsonFile(path);
    if (!root.isNull() && !root.isObject()) AssertFail(path + ": the document is not a JSON object");
    EngineSettings settings;
    settings.width = ReadSize(root, path, "engineWidth", 1600);
    settings.height = ReadSize(root, path, "engineHeight", 800);
    return settings;
}
