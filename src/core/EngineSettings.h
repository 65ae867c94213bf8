#pragma once
// "Settings/configSettings.json": the size the window is created with.
#include <string>

struct EngineSettings {
    int width = 1600;
    int height = 800;
};

inline constexpr const char* EngineSettingsPath = "Settings/configSettings.json";

// A missing or malformed file, or an absent, null, zero or negative member, gives the default
// (1600 by 800). A member of another type, or a document that is not an object, is fatal
// through AssertFail with the file and key named.
EngineSettings ReadEngineSettings(const std::string& path = EngineSettingsPath);
