#include "scene/Maps.h"

#include "core/Clock.h"
#include "core/Json.h"
#include "core/Limits.h"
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
// Written through RequestMap only.
std::string PendingMapRequest;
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

void SetGravity(Vector2 gravity) {
    if (MapHooks.setGravity) MapHooks.setGravity(gravity);
}

// Steps shared by a map load and a reload: every entity destroyed, the scripts' object list
// restarted, the prefab instantiated again with scripts not started.
void RebuildWorld(const Corvath::AssetPointer<Prefab>& prefab, bool setName, const std::string& name) {
    PendingMapRequest.clear();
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

} // namespace

MapEntry::MapEntry(const Json::Value& value, const std::string& where) {
    if (!value.isObject()) {
        if (!value.isNull()) Report(where + " is not an object; read as a map without prefab");
        return;
    }
    prefab = Corvath::ReadAssetUUID(value["prefab"]);
    try {
        gravity = ReadVector2(value["gravity"]);
    } catch (const Json::LogicError&) {
        Report(where + " \"gravity\" is not a vector object; read as (0, 0)");
    }
    const Json::Value& stage = value["stageName"];
    if (stage.isArray() || stage.isObject())
        Report(where + " \"stageName\" is not text; read as \"\"");
    else
        stageName = stage.asString();
}

std::string MapEntry::Name() const {
    const auto* wrapper = prefab.GetWrapper();
    return wrapper ? wrapper->GetName() : std::string();
}

void MapEntry::Load() const {
    RebuildWorld(prefab, true, Name());
    CurrentMap = prefab;
    StartWorld();
    if (MapHooks.rearmRendererRefresh) MapHooks.rearmRendererRefresh();
    RunDeferredMapReload();
}

void MapSettingsFromJson(const Json::Value& document) {
    if (!document.isObject() && !document.isNull()) Report("the document is not an object; no maps");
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
    if (MenuMap.prefab.GetUUID() != 0 && !MenuMap.prefab.IsBound())
        Report("the menu map's prefab " + std::to_string(MenuMap.prefab.GetUUID()) + " is not loaded");
    for (std::size_t i = 0; i < AllMaps.size(); ++i)
        if (!AllMaps[i].prefab.IsBound())
            Report("map " + std::to_string(i) + " (\"" + AllMaps[i].stageName + "\"): its prefab " +
                   std::to_string(AllMaps[i].prefab.GetUUID()) + " is not loaded; no request can name it");
}

void LoadMapSettings() {
    MapSettingsFromJson(ParseJsonFile(MapSettingsPath));
}

void ApplyMapChangeRequest() {
    RunDeferredMapReload();
    const std::string request = MapChangeRequest;
    if (request.empty()) return;
    if (request == NextMapRequest) {
        const std::size_t next = static_cast<std::size_t>(CurrentMapIndex + 1);
        if (next >= AllMaps.size()) {
            MenuMap.Load();
            return;
        }
        CurrentMapIndex = static_cast<std::int32_t>(next);
        AllMaps[next].Load();
        SetGravity(AllMaps[next].gravity);
        return;
    }
    if (request == MenuMap.Name()) {
        MenuMap.Load();
        return;
    }
    for (std::size_t i = 0; i < AllMaps.size(); ++i) {
        if (AllMaps[i].Name() != request) continue;
        CurrentMapIndex = static_cast<std::int32_t>(i);
        AllMaps[i].Load();
        SetGravity(AllMaps[i].gravity);
        return;
    }
    if (ReportedPendingRequest != request) {
        ReportedPendingRequest = request;
        Debug::Warn("Map request \"" + request + "\" names no map; it stays pending");
    }
}

void ReloadCurrentMap() {
    ScopedCount reloading(ReloadDepth);
    RebuildWorld(CurrentMap, false, std::string());
    StartWorld();
    RunDeferredMapReload();
}

void RequestMap(const std::string& name) {
    if (name != ReloadMapRequest)
        PendingMapRequest = name;
    else if (IsInstantiating())
        ReloadDeferred = true;
    else
        ReloadFromScript();
}

void RequestMenuMap() { RequestMap(MenuMap.Name()); }

void RunDeferredMapReload() {
    if (!ReloadDeferred || IsInstantiating()) return;
    ReloadDeferred = false;
    ReloadFromScript();
}

void LoadMenuMap() {
    if (!MenuMap.prefab.IsBound())
        Debug::Warn(std::string(MapSettingsPath) + ": the menu map's prefab " + std::to_string(MenuMap.prefab.GetUUID()) +
                    " is not loaded; play starts with an empty world");
    MenuMap.Load();
}

void ResetMaps() {
    MenuMap = MapEntry();
    AllMaps.clear();
    CurrentMap = Corvath::AssetPointer<Prefab>();
    CurrentMapName.clear();
    CurrentMapIndex = -1;
    PendingMapRequest.clear();
    ReportedPendingRequest.clear();
    ReloadDeferred = false;
}
