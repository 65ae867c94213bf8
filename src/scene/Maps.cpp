#include "scene/Maps.h"

#include "core/Clock.h"
#include "core/Json.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "core/Log.h"
#include "core/ScopedCount.h"
#include "ecs/ECS.h"
#include "scene/PrefabInstantiation.h"
#include "scripting/MonoSystem.h"

const char* const MapSettingsPath = "Settings/mapSettings.json";
MapEntry MenuMap;
std::vector<MapEntry> AllMaps;
Corvath::AssetPointer<Prefab> CurrentMap;
std::string CurrentMapName;
std::int32_t CurrentMapIndex = -1;

namespace {
// Written through RequestMap and RequestMenuMap only: the request's text, and whether it is the
// menu request (then the text is only the menu map's name, for reading).
std::string PendingMapRequest;
bool MenuRequested = false;
} // namespace

const std::string& MapChangeRequest = PendingMapRequest;
MapLoadHooks MapHooks;

namespace {

// The pending name last reported as matching no map ("" when none is reported).
std::string ReportedPendingRequest;

// A "-" made while a prefab was being instantiated, waiting for the instantiation to finish.
bool ReloadDeferred = false;
// Reloads running, the outermost first.
int ReloadDepth = 0;

// A script's reload, unless scripts have asked for reloads from inside reloads too deep already.
void ReloadFromScript() {
    if (ReloadDepth >= Limits::MaxNestedMapReloads) {
        Debug::Warn("Map reload \"-\" asked inside " + std::to_string(ReloadDepth) + " reloads; refused");
        return;
    }
    ReloadCurrentMap();
}

void Report(const std::string& what) { Debug::Warn(std::string(MapSettingsPath) + ": " + what); }

void ClearRequest() {
    PendingMapRequest.clear();
    MenuRequested = false;
}

// Steps shared by a map load and a reload: every entity destroyed, the scripts' object list
// restarted, the prefab instantiated again with scripts not started.
void RebuildWorld(const Corvath::AssetPointer<Prefab>& prefab, bool setName, const std::string& name) {
    ClearRequest();
    ReportedPendingRequest.clear();
    DestroyAllEntities();
    // Requests queued before the load named entities of the old world; their ids may be reused.
    EntitiesToDestroy.clear();
    InvokeObjectList("Start");
    if (setName) CurrentMapName = name;
    if (prefab.IsBound()) Instantiate(prefab, false);
}

// The scripts started and the lights rebuilt. The load is over: the next frame's delta is measured
// from here, so the time it took is not played.
void StartWorld() {
    InvokeObjectList("StartAll");
    if (MapHooks.rebuildLights) MapHooks.rebuildLights();
    RestartFrameTime();
}

// A map a request names: an entry and its place in AllMaps, or the menu map (no place).
struct MapChoice {
    static constexpr std::int32_t Menu = -1;
    const MapEntry* entry = nullptr;
    std::int32_t index = Menu;
};

MapChoice MenuChoice() { return {&MenuMap, MapChoice::Menu}; }

// The map the pending request names; no entry while it names none (reported once per distinct
// text while it stays pending).
MapChoice ChooseRequestedMap() {
    if (MenuRequested) return MenuChoice();
    const std::string& request = PendingMapRequest;
    if (request.empty()) return {};
    if (request == NextMapRequest) {
        const std::size_t next = static_cast<std::size_t>(CurrentMapIndex + 1);
        if (next >= AllMaps.size()) return MenuChoice();
        return {&AllMaps[next], static_cast<std::int32_t>(next)};
    }
    if (request == MenuMap.Name()) return MenuChoice();
    for (std::size_t i = 0; i < AllMaps.size(); ++i)
        if (AllMaps[i].Name() == request) return {&AllMaps[i], static_cast<std::int32_t>(i)};
    if (ReportedPendingRequest != request) {
        ReportedPendingRequest = request;
        Debug::Warn("Map request \"" + request + "\" names no map; it stays pending");
    }
    return {};
}

// Loads the chosen map (see ApplyMapChangeRequest): a map of the list takes its index before the
// load and gives its gravity after it; the menu map keeps both.
void LoadMap(const MapChoice& choice) {
    const MapEntry& map = *choice.entry;
    const bool listed = choice.index != MapChoice::Menu;
    const Vector2 gravity = map.gravity;
    if (listed) CurrentMapIndex = choice.index;
    RebuildWorld(map.prefab, true, map.Name());
    CurrentMap = map.prefab;
    StartWorld();
    if (MapHooks.prepareFrames) {
        MapHooks.prepareFrames();
        RestartFrameTime();  // the renderer's preparation for the map is part of the load, not played
    }
    RunDeferredMapReload();
    if (listed && MapHooks.setGravity) MapHooks.setGravity(gravity);
}

} // namespace

MapEntry::MapEntry(const Json::Value& value, const std::string& where) {
    if (!value.isObject()) {
        if (!value.isNull()) Report(where + " is not an object; read as a map without prefab");
        return;
    }
    const JsonFieldScope entry(where);
    prefab = Corvath::ReadAssetUUID(value, "prefab");
    ReadOrWarn("read as (0, 0)", [&] { ReadInField("\"gravity\"", [&] { gravity = ReadVector2(value["gravity"]); }); });
    ReadOrWarn("read as \"\"", [&] { stageName = ReadJsonString(value, "stageName"); });
}

std::string MapEntry::Name() const {
    const auto* wrapper = prefab.GetWrapper();
    return wrapper ? wrapper->GetName() : std::string();
}

void MapSettingsFromJson(const Json::Value& document) {
    const LoadingFile reading(MapSettingsPath);
    const Json::Value& root = document.isObject() ? document : Json::Value::nullSingleton();
    MenuMap = MapEntry(root["menuMap"], "\"menuMap\"");
    AllMaps.clear();
    const Json::Value& all = root["allMaps"];
    if (!all.isArray() && !all.isNull()) Report("\"allMaps\" is not an array; no maps");
    if (all.isArray()) {
        const Json::ArrayIndex count = BoundedCount(all, Limits::MaxMaps, std::string(MapSettingsPath) + ": \"allMaps\"");
        AllMaps.reserve(count);
        for (Json::ArrayIndex i = 0; i < count; ++i) AllMaps.emplace_back(all[i], "map " + std::to_string(i));
    }
    if (!MenuMap.prefab.IsBound())
        Report("the menu map's prefab " + std::to_string(MenuMap.prefab.GetUUID()) +
               " is not loaded; the menu is an empty world");
    for (std::size_t i = 0; i < AllMaps.size(); ++i)
        if (!AllMaps[i].prefab.IsBound())
            Report("map " + std::to_string(i) + " (\"" + AllMaps[i].stageName + "\"): its prefab " +
                   std::to_string(AllMaps[i].prefab.GetUUID()) + " is not loaded; no request can name it");
}

void LoadMapSettings() {
    MapSettingsFromJson(ParseJsonObjectFile(MapSettingsPath));
}

void ApplyMapChangeRequest() {
    RunDeferredMapReload();
    const MapChoice choice = ChooseRequestedMap();
    if (choice.entry) LoadMap(choice);
}

void ReloadCurrentMap() {
    ScopedCount reloading(ReloadDepth);
    RebuildWorld(CurrentMap, false, std::string());
    StartWorld();
    RunDeferredMapReload();
}

void RequestMap(const std::string& name) {
    if (name == ReloadMapRequest) {
        if (IsInstantiating())
            ReloadDeferred = true;
        else
            ReloadFromScript();
        return;
    }
    PendingMapRequest = name;
    MenuRequested = false;
}

void RequestMenuMap() {
    PendingMapRequest = MenuMap.Name();
    MenuRequested = true;
}

void RunDeferredMapReload() {
    if (!ReloadDeferred || IsInstantiating()) return;
    ReloadDeferred = false;
    ReloadFromScript();
}

void ResetMaps() {
    MenuMap = MapEntry();
    AllMaps.clear();
    CurrentMap = Corvath::AssetPointer<Prefab>();
    CurrentMapName.clear();
    CurrentMapIndex = -1;
    ClearRequest();
    ReportedPendingRequest.clear();
    ReloadDeferred = false;
}
