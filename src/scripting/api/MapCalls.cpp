// The natives of the C# class Map, over the scene's map list and map-change request. The quit call
// ends play after the current frame.
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "core/GameState.h"
#include "scene/Maps.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

MonoString* Internal_GetCurrentMapName() { return ToMonoString(CurrentMapName); }
// "-" reloads the current map before returning; any other name becomes the pending request.
void Internal_MapLoad(MonoString* name) { RequestMap(FromMonoString(name)); }
void Internal_MapQuit() { RequestQuit(); }
void Internal_MapLoadMainMenu() { RequestMenuMap(); }
// Entries whose prefab is not loaded list as "", so both lists stay index-aligned.
MonoArray* Internal_MapAllStrings() {
    std::vector<std::string> names;
    names.reserve(AllMaps.size());
    for (const MapEntry& entry : AllMaps) names.push_back(entry.Name());
    return ToMonoStringArray(names);
}
MonoArray* Internal_MapAllSceneStrings() {
    std::vector<std::string> names;
    names.reserve(AllMaps.size());
    for (const MapEntry& entry : AllMaps) names.push_back(entry.stageName);
    return ToMonoStringArray(names);
}

} // namespace

void RegisterMapCalls() {
    WithScriptClass("Map", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_GetCurrentMapName);
        ENGINE_NATIVE(c, Internal_MapLoad);
        ENGINE_NATIVE(c, Internal_MapQuit);
        ENGINE_NATIVE(c, Internal_MapLoadMainMenu);
        ENGINE_NATIVE(c, Internal_MapAllStrings);
        ENGINE_NATIVE(c, Internal_MapAllSceneStrings);
    });
}
