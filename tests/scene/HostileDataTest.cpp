// Lists read from files hold at most a fixed number of entries: a longer list is read up to its
// limit with a warning, in time linear in what is read.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Json.h"
#include "core/Limits.h"
#include "gameplay/AudioManager.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_Mono.h"
#include "scene/Component_UI.h"
#include "scene/Dialogues.h"
#include "scene/Maps.h"
#include "scene/Prefab.h"
#include "support/LogCapture.h"

namespace {

// Calls element with the indexes 0 to n - 1 in order, so a caller can make entries distinct by
// index or ignore it and repeat one value.
Json::Value ListOf(std::size_t n, const std::function<Json::Value(std::size_t)>& element) {
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < n; ++i) list.append(element(i));
    return list;
}

Json::Value Object(const char* key, Json::Value value) {
    Json::Value object(Json::objectValue);
    object[key] = std::move(value);
    return object;
}

} // namespace

TEST(HostileData, ListsJustOverTheirLimitAreCutWithAWarning) {
    struct Row {
        // Also the start of the expected warning, so it has to match the logged text exactly,
        // quotes included.
        const char* what;
        std::size_t limit;
        // Reads a list of n entries; answers how many were kept.
        std::function<std::size_t(std::size_t n)> read;
    };
    const Row rows[] = {
        {"\"allClass\"", Limits::MaxScriptClassesPerEntity,
         [](std::size_t n) {
             Component_Mono mono;
             // Each index gives a new class name, because repeated classes collapse into one entry
             // and the count would then never reach the limit.
             mono.FromJson(Object("allClass", ListOf(n, [](std::size_t i) {
                                      return Object("className", "Class" + std::to_string(i));
                                  })));
             return mono.savedState->size();
         }},
        {"\"allComponent\"", Limits::MaxComponentsPerNode,
         [](std::size_t n) {
             // All entries name the same component type, so the limit is met by counting entries,
             // not different types.
             const PrefabNode node(
                 Object("allComponent", ListOf(n, [](std::size_t) { return Object("type-name", Component_Light::TypeNameValue); })),
                 "Maps/Big.pfb");
             return node.components.size();
         }},
        {"\"allchild\"", Limits::MaxEntities,
         [](std::size_t n) {
             // The children are empty objects, so the tree is one level deep and just the length
             // of this one list is tested.
             const PrefabNode node(Object("allchild", ListOf(n, [](std::size_t) { return Json::Value(Json::objectValue); })),
                                   "Maps/Big.pfb");
             return node.children.size();
         }},
        {"\"instanceData\"", Limits::MaxEntities,
         [](std::size_t n) {
             const PrefabNode node(Object("instanceData", ListOf(n, [](std::size_t) { return Json::Value(Json::objectValue); })),
                                   "Maps/Big.pfb");
             return node.instances.size();
         }},
        {"\"allText\"", Limits::MaxUITextsPerComponent,
         [](std::size_t n) {
             Component_UI ui;
             Json::Value object = Object("allText", ListOf(n, [](std::size_t) { return Json::Value(Json::objectValue); }));
             // The stated count goes along with the list, so at limit + 1 both the count and the
             // list exceed the limit.
             object["textCount"] = static_cast<Json::UInt64>(n);
             ui.FromJson(object);
             return ui.widgets.size();
         }},
        {"\"names\"", Limits::MaxMaterialsPerEntity,
         [](std::size_t n) {
             Component_Material material;
             // Ids run from 1 to n, so none is 0 and no two are equal.
             material.FromJson(Object("names", ListOf(n, [](std::size_t i) { return Json::Value(Json::UInt64(i + 1)); })));
             return material.materials.size();
         }},
        {"\"allMaps\"", Limits::MaxMaps,
         [](std::size_t n) {
             MapSettingsFromJson(Object("allMaps", ListOf(n, [](std::size_t) { return Json::Value(Json::objectValue); })));
             // The size is taken before the next call, which reads a null value over the shared
             // map list so that this row's entries do not stay behind.
             const std::size_t kept = AllMaps.size();
             MapSettingsFromJson(Json::Value());
             return kept;
         }},
        {"\"allDialogues\"", Limits::MaxDialogues,
         [](std::size_t n) {
             DialoguesFromJson(Object("allDialogues", ListOf(n, [](std::size_t) { return Json::Value(Json::objectValue); })));
             const std::size_t kept = Dialogues.size();
             Dialogues.clear();
             return kept;
         }},
        {"\"allNames\"", Limits::MaxDialogueLines,
         [](std::size_t n) {
             Json::Value dialogue = Object("allNames", ListOf(n, [](std::size_t) { return Json::Value("line"); }));
             // The outer list holds a single dialogue, far from its own limit, so the long inner
             // list is what gets cut.
             DialoguesFromJson(Object("allDialogues", ListOf(1, [&](std::size_t) { return dialogue; })));
             // With no dialogue read the answer is 0, which fails the row's expectation instead of
             // indexing an empty list.
             const std::size_t kept = Dialogues.empty() ? 0 : Dialogues[0].names.size();
             Dialogues.clear();
             return kept;
         }},
        {"\"allSfx\" of the editor settings", Limits::MaxSfxGroups,
         [](std::size_t n) {
             return SfxGroupsFromJson(ListOf(n, [](std::size_t i) {
                        // Keys differ by index so that each entry makes its own group; equal keys
                        // could not be told apart in the map's size.
                        Json::Value group = Object("key", "group" + std::to_string(i));
                        group["value"] = Json::Value(Json::arrayValue);
                        return group;
                    })).size();
         }},
        {"sound-effect group \"steps\"", Limits::MaxClipsPerSfxGroup,
         [](std::size_t n) {
             Json::Value group = Object("key", "steps");
             group["value"] = ListOf(n, [](std::size_t i) { return Json::Value(Json::UInt64(i + 1)); });
             const SfxGroupMap groups = SfxGroupsFromJson(ListOf(1, [&](std::size_t) { return group; }));
             // A missing group counts as 0 clips, so the row fails by comparison and at() is not
             // reached without its key.
             return groups.count("steps") ? groups.at("steps").size() : 0;
         }},
    };
    for (const Row& r : rows) {
        {
            // The inner scope ends this capture before the second one starts, keeping the messages
            // of the two readings apart.
            LogCapture capture;
            // A list of exactly the limit must be kept whole and without a warning; this pins the
            // boundary from below.
            EXPECT_EQ(r.read(r.limit), r.limit) << r.what;
            EXPECT_FALSE(capture.Contains("only the first")) << r.what;
        }
        LogCapture capture;
        EXPECT_EQ(r.read(r.limit + 1), r.limit) << r.what;
        // The message gives the length found, not the length kept: for a limit of 8, the list of 9
        // is reported as "9 entries; only the first".
        EXPECT_TRUE(capture.Contains(std::string(r.what) + ": " + std::to_string(r.limit + 1) + " entries; only the first"))
            << r.what;
    }
}

// Reading script classes is linear: 100,000 entries of distinct classes end quickly at the limit,
// and a repeated class keeps its first entry.
TEST(HostileData, ScriptClassListsKeepTheFirstEntryOfAClass) {
    // The names cycle through C0, C1 and C2, so 100,000 entries hold three classes and all but the
    // first three are repeats.
    Json::Value all = ListOf(100000, [](std::size_t i) { return Object("className", "C" + std::to_string(i % 3)); });
    all[1]["v"] = 7;
    // Entry 4 is C1 again, since 4 % 3 = 1, as is entry 1. Their values 7 and 9 show which of the
    // two was kept.
    all[4]["v"] = 9;
    Component_Mono mono;
    LogCapture capture;
    mono.FromJson(Object("allClass", all));
    // Stops the test on a wrong size, because the checks below index entry 1.
    ASSERT_EQ(mono.savedState->size(), 3u);
    EXPECT_EQ((*mono.savedState)[1].className, "C1");
    // The 7 comes from entry 1; a later repeat that overwrote it would give 9, or no value from
    // entry 7 on.
    EXPECT_EQ((*mono.savedState)[1].values["v"].asInt(), 7);
}
