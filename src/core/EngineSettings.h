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
// zero or negative member, gives the default (1600 by 800). A member that is not a 32-bit integer is
// fatal through AssertFail with the file, the key and the reason named.
EngineSettings ReadEngineSettings(const std::string& path = EngineSettingsPath);
