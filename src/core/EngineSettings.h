#pragma once
// The paths of the settings files, and "Settings/configSettings.json": the size the window is
// created with.
#include <string>

struct EngineSettings {
    int width = 1600;
    int height = 800;
};

inline constexpr const char* EngineSettingsPath = "Settings/configSettings.json";
// Physics collision rules and the audio manager's sound groups, read once at the end of loading.
inline constexpr const char* EditorSettingsPath = "Settings/EditorSettings.json";

// A missing or malformed file, a document that is not an object (with a warning), or an absent, null,
// zero or negative member, gives the default (1600 by 800). A member that is not a 32-bit integer
// ("1600", 2147483648, 1e39, 1e400) gives its default too, after one warning naming the file, the key
// and the reason: "Settings/configSettings.json: \"engineWidth\": a string is not a number; read as
// 1600".
EngineSettings ReadEngineSettings(const std::string& path = EngineSettingsPath);
