#pragma once
// The maps of "Settings/mapSettings.json": the menu map, the playable maps in play order, the
// pending map-change request, and the loaded map.
//
// Every map reaches the world one way: a request (RequestMap, RequestMenuMap) that
// ApplyMapChangeRequest applies, once at the start of play and then once per play frame; a "-"
// reload (ReloadCurrentMap) rebuilds the map already loaded. Applying a request is the one place
// where a map is loaded, its index taken and its gravity given to physics.
//
// A map is named by its prefab asset's name (path relative to "Game Assets" with "/" and the
// ".pfb" extension); requests by name compare with names as exact byte strings. An entry whose
// prefab is not loaded keeps its place in the list with the empty name, which no request by name
// matches. The menu map is also requested as itself (RequestMenuMap), whatever its prefab.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "assets/AssetPointer.h"
#include "core/Vector.h"
#include "scene/Prefab.h"

struct MapEntry {
    MapEntry() = default;
    // prefab := "prefab" (0 unless an unsigned 64-bit integer), gravity := "gravity" (each missing
    // value 0), stageName := "stageName". Values of the wrong JSON type read as their empty value,
    // with a message naming the entry.
    MapEntry(const Json::Value& value, const std::string& where);

    // The prefab asset's name; "" when the prefab is not loaded.
    std::string Name() const;

    Corvath::AssetPointer<Prefab> prefab;
    Vector2 gravity{0.0f, 0.0f};
    std::string stageName;
};

extern const char* const MapSettingsPath;  // "Settings/mapSettings.json"
extern MapEntry MenuMap;
extern std::vector<MapEntry> AllMaps;
extern Corvath::AssetPointer<Prefab> CurrentMap;
extern std::string CurrentMapName;
extern std::int32_t CurrentMapIndex;  // -1 before any map of the list was loaded
// The pending request's text: a name, NextMapRequest, the menu map's name for the menu request,
// "" for none (or for the menu request when the menu map's prefab is not loaded).
extern const std::string& MapChangeRequest;

// The two requests that name no map: the next map of AllMaps, and the current map reloaded at once.
inline constexpr const char* NextMapRequest = " ";
inline constexpr const char* ReloadMapRequest = "-";

// What map loading asks of the renderer and physics; each may be empty (then nothing is done).
struct MapLoadHooks {
    std::function<void(Vector2)> setGravity;       // the physics gravity := value
    std::function<void()> rebuildLights;           // the light lists are rebuilt
    std::function<void()> prepareFrames;           // the renderer re-armed, the map's frames prepared
};
extern MapLoadHooks MapHooks;

// Reads MapSettingsPath into MenuMap and AllMaps; a missing or malformed file gives a menu map
// with no prefab and an empty list. Entries whose prefab is not loaded are reported, and so is a
// menu map without a loaded prefab (the menu is then an empty world).
void LoadMapSettings();
// The same from a parsed document.
void MapSettingsFromJson(const Json::Value& document);

// Runs a deferred reload first, then applies the pending request: none, nothing; the menu request,
// the menu map; NextMapRequest, the next map of AllMaps (the menu map after the last); the menu
// map's name, the menu map; the name of an entry, the first such entry; any other name stays
// pending, reported once per distinct name while it stays so.
//
// Loading a map: request emptied, every entity destroyed, "GOList"."Start", CurrentMapName := its
// name, its prefab instantiated (scripts not started) when loaded, CurrentMap := its prefab,
// "GOList"."StartAll", the light lists rebuilt, the frame clock restarted (the next frame's delta
// holds none of the load), the renderer re-armed and the map's frames prepared. A map of AllMaps becomes
// CurrentMapIndex before it loads and gives its gravity to physics after; the menu map leaves both
// as they are (its "gravity" is read, not applied).
void ApplyMapChangeRequest();
// Reloads CurrentMap at once: request emptied, every entity destroyed, the destroy queue emptied,
// "GOList"."Start", the map instantiated again (scripts not started), "GOList"."StartAll", the
// light lists rebuilt, the frame clock restarted. Name, index and gravity are unchanged.
void ReloadCurrentMap();
// A script's map request: "-" reloads at once (ReloadCurrentMap), any other name is stored.
//
// While a prefab is being instantiated (a script constructor or "Start" run by a spawn or by a map
// load), "-" cannot destroy the half-built tree: the reload is deferred and runs once the outermost
// instantiation is done, before the spawn call or map load that started it returns (the spawn then
// answers NoEntity); after any other instantiation, at the next ApplyMapChangeRequest. A "-" asked
// inside Limits::MaxNestedMapReloads reloads is refused with a message.
void RequestMap(const std::string& name);
// Requests the menu map itself, not by name: applied, it loads the menu map (an empty world when
// its prefab is not loaded). MapChangeRequest then reads as its name.
void RequestMenuMap();
// Runs the reload a "-" deferred, once no prefab is being instantiated; nothing otherwise.
void RunDeferredMapReload();

// Back to the values at process start (tests).
void ResetMaps();
