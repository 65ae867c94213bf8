#pragma once
// The maps of "Settings/mapSettings.json": the menu map, the playable maps in play order, the
// pending map-change request applied once per play frame, and the loaded map.
//
// A map is named by its prefab asset's name (path relative to "Game Assets" with "/" and the
// ".pfb" extension); requests compare with names as exact byte strings. An entry whose prefab is
// not loaded keeps its place in the list with the empty name, which no request matches.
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

    // Loads this map now: request emptied, every entity destroyed, "GOList"."Start", CurrentMapName
    // := Name(), the prefab instantiated (scripts not started) when bound, CurrentMap := prefab,
    // "GOList"."StartAll", the light lists rebuilt, the frame clock restarted (the next frame's delta
    // holds none of the load) and the renderer's one-shot refresh re-armed. Neither CurrentMapIndex
    // nor gravity changes.
    void Load() const;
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
extern const std::string& MapChangeRequest;  // the pending request, set by RequestMap

// The two requests that name no map: the next map of AllMaps, and the current map reloaded at once.
inline constexpr const char* NextMapRequest = " ";
inline constexpr const char* ReloadMapRequest = "-";

// What map loading asks of the renderer and physics; each may be empty (then nothing is done).
struct MapLoadHooks {
    std::function<void(Vector2)> setGravity;       // the physics gravity := value
    std::function<void()> rebuildLights;           // the light lists are rebuilt
    std::function<void()> rearmRendererRefresh;    // the renderer's one-shot refresh runs again
};
extern MapLoadHooks MapHooks;

// Reads MapSettingsPath into MenuMap and AllMaps; a missing or malformed file gives a menu map
// with no prefab and an empty list. Entries whose prefab is not loaded are reported.
void LoadMapSettings();
// The same from a parsed document.
void MapSettingsFromJson(const Json::Value& document);

// Runs a deferred reload first. Applies MapChangeRequest: "" nothing; NextMapRequest the next map of AllMaps (the menu map after the last,
// index and gravity then unchanged); the menu map's name the menu map; the name of an entry the
// first such entry (index := its position, then its gravity to physics); any other name stays
// pending, reported once per distinct name while it stays so.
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
// Requests the menu map through RequestMap: its prefab's name, "" (no request) when that prefab is
// not loaded.
void RequestMenuMap();
// Runs the reload a "-" deferred, once no prefab is being instantiated; nothing otherwise.
void RunDeferredMapReload();
// Loads the menu map (play start); a menu map whose prefab is not loaded is reported and leaves
// the world empty.
void LoadMenuMap();

// Back to the values at process start (tests).
void ResetMaps();
