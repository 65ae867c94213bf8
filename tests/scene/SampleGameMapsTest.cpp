// The maps and prefabs the sample game ships, read and instantiated through the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/AssetStore.h"
#include "assets/Sidecar.h"
#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Maps.h"
#include "scene/Prefab.h"
#include "scene/PrefabIOHandler.h"
#include "support/EcsFixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path GameAssets = fs::path(ENGINE_GAME_DIR) / "Game Assets";

class SampleGameMapsTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        for (const auto& entry : fs::recursive_directory_iterator(GameAssets)) {
            const fs::path relative = fs::relative(entry.path(), GameAssets);
            if (entry.path().extension() == ".pfb") prefabs_.LoadNow(GameAssets, relative);
            if (entry.path().extension() == ".fbx") models_.insert(Corvath::ReadSidecar(entry.path(), relative).id);
            if (entry.path().extension() == ".matj") materials_.insert(Corvath::ReadSidecar(entry.path(), relative).id);
        }
        MapSettingsFromJson(ParseJsonFile(std::string(ENGINE_GAME_DIR) + "/Settings/mapSettings.json"));
        // No renderer here: the maps' lights get no light objects or shadow maps.
        MapHooks.rebuildLights = nullptr;
    }
    void TearDown() override {
        ResetMaps();
        prefabs_.Clear();
        EcsTest::TearDown();
    }

    std::vector<const MapEntry*> Maps() const {
        std::vector<const MapEntry*> maps{&MenuMap};
        for (const MapEntry& entry : AllMaps) maps.push_back(&entry);
        return maps;
    }

    // Calls visit on every node of every shipped prefab, with the prefab's name.
    void ForEachNode(const std::function<void(const std::string&, const PrefabNode&)>& visit) const {
        std::function<void(const std::string&, const PrefabNode&)> walk = [&](const std::string& file, const PrefabNode& node) {
            visit(file, node);
            for (const auto& child : node.children) walk(file, *child);
        };
        for (const auto& wrapper : prefabs_.assets) walk(wrapper->GetName(), *wrapper->GetAssetConstRef().root);
    }

    AssetStore<Prefab, PrefabIOHandler> prefabs_;
    std::set<Corvath::AssetUUID> models_;
    std::set<Corvath::AssetUUID> materials_;
};

template <class T>
const T* FindComponent(const PrefabNode& node) {
    for (const auto& component : node.components)
        if (const auto* found = dynamic_cast<const T*>(component.get())) return found;
    return nullptr;
}

const SavedScript* FindScript(const PrefabNode& node, const std::string& className) {
    const auto* scripts = FindComponent<Component_Mono>(node);
    if (!scripts || !scripts->savedState) return nullptr;
    for (const SavedScript& saved : *scripts->savedState)
        if (saved.className == className) return &saved;
    return nullptr;
}

TEST_F(SampleGameMapsTest, TheMapSettingsNameTheShippedMaps) {
    EXPECT_EQ(MenuMap.Name(), "Maps/MainMenu.pfb");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Maps/Intro.pfb", "Intro"}, {"Maps/Meadow.pfb", "Meadow"}, {"Maps/Caverns.pfb", "Caverns"}, {"Maps/End.pfb", "End"}};
    ASSERT_EQ(AllMaps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(AllMaps[i].Name(), expected[i].first);
        EXPECT_EQ(AllMaps[i].stageName, expected[i].second);
    }
}

// Every node has one active transform record of non-zero scale, first; every nested instance
// names a shipped prefab and has a non-zero scale; every model reference names a shipped model, and
// its node has a material list naming shipped materials only.
TEST_F(SampleGameMapsTest, EveryPrefabIsWellFormed) {
    int nodes = 0;
    ForEachNode([&](const std::string& file, const PrefabNode& node) {
        ++nodes;
        const std::string where = file + " node \"" + node.name + "\"";
        ASSERT_FALSE(node.components.empty()) << where;
        const auto* transform = dynamic_cast<const Component_Transform*>(node.components.front().get());
        ASSERT_NE(transform, nullptr) << where;
        EXPECT_TRUE(transform->isActive) << where;
        EXPECT_NE(transform->scale.x * transform->scale.y * transform->scale.z, 0.0f) << where;
        for (const auto& component : node.components) {
            EXPECT_TRUE(component->isActive) << where << " " << component->TypeName();
            if (component.get() != transform) {
                EXPECT_EQ(dynamic_cast<const Component_Transform*>(component.get()), nullptr) << where;
            }
            if (const auto* renderer = dynamic_cast<const Component_ModelRenderer*>(component.get())) {
                EXPECT_EQ(models_.count(renderer->model.GetUUID()), 1u) << where;
                const Component_Material* list = FindComponent<Component_Material>(node);
                ASSERT_NE(list, nullptr) << where << " draws without materials";
                EXPECT_FALSE(list->materials.empty()) << where;
            }
            if (const auto* list = dynamic_cast<const Component_Material*>(component.get())) {
                for (const auto& material : list->materials)
                    EXPECT_EQ(materials_.count(material.GetUUID()), 1u) << where << " material " << material.GetUUID();
            }
        }
        for (const PrefabInstance& instance : node.instances) {
            EXPECT_TRUE(instance.prefab.IsBound()) << where << " instance " << instance.selfName;
            EXPECT_NE(instance.scale.x * instance.scale.y * instance.scale.z, 0.0f) << where << " instance " << instance.selfName;
        }
    });
    EXPECT_GE(nodes, 10);
}

// The root of each map carries the map script; only the menu's says so; the maps with a player use
// the nested prefab, at least once with a script field override.
TEST_F(SampleGameMapsTest, MapRootsCarryTheMapScript) {
    for (const MapEntry* map : Maps()) {
        ASSERT_TRUE(map->prefab.IsBound()) << map->stageName;
        const PrefabNode& root = *map->prefab.GetAsset()->root;
        const SavedScript* script = FindScript(root, "MapComponent");
        ASSERT_NE(script, nullptr) << map->Name();
        EXPECT_EQ(script->values["isMenu"].asBool(), map == &MenuMap) << map->Name();
        bool hasPlayer = false;
        for (const auto& child : root.children) hasPlayer |= child->name == "Player";
        if (!hasPlayer) continue;
        bool overridden = false;
        for (const PrefabInstance& instance : root.instances) overridden |= instance.monoIndependence.count("Spinner") != 0;
        EXPECT_TRUE(overridden) << map->Name();
    }
}

// Meadow's way needs jumps, and every gem can be had: the player's jump (its speed under the map's
// gravity) reaches the step's top from the ground and the ledge's from the step, but not the
// ledge's from the ground; the counter's total is the number of gems.
TEST_F(SampleGameMapsTest, MeadowsLedgeIsReachedFromTheStepOnly) {
    std::map<std::string, float> tops;  // the first node of each name
    float jumpSpeed = 0.0f;
    int gems = 0, total = -1;
    ForEachNode([&](const std::string& file, const PrefabNode& node) {
        if (file != "Maps/Meadow.pfb") return;
        const auto* transform = dynamic_cast<const Component_Transform*>(node.components.front().get());
        if (transform) tops.emplace(node.name, transform->position.y + transform->scale.y * 0.5f);
        gems += node.name == "Gem";
        if (const SavedScript* player = FindScript(node, "PlayerController")) jumpSpeed = player->values["jumpSpeed"].asFloat();
        if (const SavedScript* counter = FindScript(node, "GemCounter")) total = counter->values["total"].asInt();
    });
    float gravity = 0.0f;
    for (const MapEntry& map : AllMaps)
        if (map.stageName == "Meadow") gravity = -map.gravity.y;
    ASSERT_GT(gravity, 0.0f);
    ASSERT_EQ(tops.count("Ground") + tops.count("Step") + tops.count("Ledge"), 3u);
    const float jump = jumpSpeed * jumpSpeed / (2.0f * gravity);
    EXPECT_GT(tops["Ledge"] - tops["Ground"], jump);
    EXPECT_LT(tops["Ledge"] - tops["Step"], 0.75f * jump);
    EXPECT_LT(tops["Step"] - tops["Ground"], 0.75f * jump);
    EXPECT_EQ(gems, 4);
    EXPECT_EQ(total, gems);
}

// Each map instantiates into one tree whose entity names are those of its nodes and instances.
TEST_F(SampleGameMapsTest, MapsInstantiate) {
    const std::vector<std::vector<std::string>> names{
        {"Main Menu", "Camera", "Title", "Greeting", "Play", "Quit", "Backdrop", "Emblem"},
        {"Intro", "Sky", "Hills", "Earth", "Moon", "Director", "Narration"},
        {"Meadow", "Camera", "Sky", "Earth", "Ground", "Ditch", "Ground", "Wall West", "Wall East", "Step", "Ledge",
         "Windmill Post", "Windmill", "Pinwheel Post", "Pinwheel Post", "Player", "Lantern", "Gem", "Gem", "Gem", "Gem", "Goal",
         "Counter", "Hint", "Pinwheel Slow", "Hub", "Pinwheel Fast", "Hub"},
        {"Caverns", "Camera", "Cave", "Floor", "Ceiling", "Wall West", "Wall East", "Stalactite", "Rock", "Player", "Wisp",
         "Glow", "Lamp", "Torch", "Crystal Light", "Perch", "Probe", "Crystal", "Hint", "Pinwheel Cord", "Pinwheel Backwards",
         "Hub"},
        {"End", "Camera", "Backdrop", "Crystal", "Title", "Score", "Back"},
    };
    const std::vector<const MapEntry*> maps = Maps();
    ASSERT_EQ(maps.size(), names.size());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        RequestMap(maps[i]->Name());
        ApplyMapChangeRequest();
        std::vector<std::string> living;
        for (const Entity e : LivingEntities) living.push_back(GetComponent<Component_Transform>(e).name);
        EXPECT_EQ(living, names[i]) << maps[i]->Name();
        EXPECT_EQ(CurrentMapName, maps[i]->Name());
    }
}

} // namespace
