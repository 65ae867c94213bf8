// The natives of the C# class Map. The map list and the map-change request belong to the scene's
// map code; until that code provides them here, the natives answer as for an empty map list: no
// current map, no names, and requests that change nothing.
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "scripting/NativeCall.h"
#include "scripting/NativeRegistration.h"
#include "scripting/ScriptString.h"

namespace {

MonoString* Internal_GetCurrentMapName() { return ToMonoString(EmptyScriptString); }
void Internal_MapLoad(MonoString* name) { (void)FromMonoString(name); }
void Internal_MapQuit() {}
void Internal_MapLoadMainMenu() {}
MonoArray* Internal_MapAllStrings() { return ToMonoStringArray({}); }
MonoArray* Internal_MapAllSceneStrings() { return ToMonoStringArray({}); }

} // namespace

void RegisterMapCalls() {
    WithScriptClass("Map", [](const Kestrune::MonoClass& c) {
        RegisterNative<Internal_GetCurrentMapName>(c, "Internal_GetCurrentMapName");
        RegisterNative<Internal_MapLoad>(c, "Internal_MapLoad");
        RegisterNative<Internal_MapQuit>(c, "Internal_MapQuit");
        RegisterNative<Internal_MapLoadMainMenu>(c, "Internal_MapLoadMainMenu");
        RegisterNative<Internal_MapAllStrings>(c, "Internal_MapAllStrings");
        RegisterNative<Internal_MapAllSceneStrings>(c, "Internal_MapAllSceneStrings");
    });
}
