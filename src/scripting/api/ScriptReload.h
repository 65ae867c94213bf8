#pragma once
// The reload of the game's scripts: the assemblies into a fresh script domain, then the C# API's
// native calls registered on the classes they bring.
#include <functional>

// Loads the game's assemblies into a fresh script domain and registers the native calls, keeping
// every script component's field values (and started flag) across the reload. Does nothing unless
// the script source check passes.
void ReloadScripts();
// Replaces the check ReloadScripts makes for loaded C# sources (by default AnyScriptSourceLoaded:
// some ".cs" asset of the game root is loaded).
void SetScriptSourceCheck(std::function<bool()> check);
// Whether some ".cs" asset of the game root's store is loaded.
bool AnyScriptSourceLoaded();
