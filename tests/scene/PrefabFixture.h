#pragma once
// An ECS in a temporary working directory with prefabs under "Game Assets": they are written as
// ".pfb" files with sidecars giving their ids and loaded through the real handler into the game
// root's prefab store, where lookups by name find them.
// `Base` is EcsTest or a fixture derived from it.
#include <string>

#include "engine/AssetRoots.h"
#include "assets/AssetStore.h"
#include "ecs/Component_Transform.h"
#include "scene/Maps.h"
#include "scene/Prefab.h"
#include "scene/PrefabIOHandler.h"
#include "support/EcsFixture.h"

template <class Base>
class PrefabStoreTest : public Base {
protected:
    void TearDown() override {
        ResetMaps();
        MapHooks = MapLoadHooks{};
        Store().Clear();
        Base::TearDown();
    }

    // Writes "Game Assets/<rel>" with a sidecar of the id and loads it; returns its handle.
    Corvath::AssetPointer<Prefab> Load(const std::string& rel, const std::string& json, Corvath::AssetUUID id) {
        const auto path = this->dir_.Write("Game Assets/" + rel, json);
        Corvath::WriteSidecar(path, id, Json::Value());
        Store().LoadNow(this->dir_ / "Game Assets", rel);
        return Corvath::AssetPointer<Prefab>(id);
    }

    static Component_Transform& T(Entity e) { return GetComponent<Component_Transform>(e); }

    // A node with a transform record at the position, and the extra JSON members given.
    static std::string Node(const std::string& name, const std::string& position = "{}", const std::string& extra = "",
                            bool active = true) {
        return "{\"Name\":\"" + name + "\",\"allComponent\":[{\"type-name\":\" Component_Transform\",\"isActive\":" +
               (active ? "true" : "false") + ",\"position\":" + position +
               ",\"scale\":{\"x\":1,\"y\":1,\"z\":1}}]" + (extra.empty() ? "" : "," + extra) + "}";
    }

    static auto& Store() { return GameAssetManager.Store<Prefab>(); }
};

using PrefabTest = PrefabStoreTest<EcsTest>;
