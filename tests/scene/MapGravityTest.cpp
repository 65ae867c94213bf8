// The gravity of "Settings/mapSettings.json" reaches the running physics on each map load.
#include <gtest/gtest.h>

#include "PrefabFixture.h"
#include "gameplay/PhysicsManager.h"
#include "engine/Engine.h"

namespace {

using MapGravityTest = PrefabTest;

TEST_F(MapGravityTest, EachListedMapGivesItsGravityAndTheMenuMapKeepsIt) {
    // Gives the prefabs the ids 100 to 102, by which the settings below refer to them.
    for (int i = 0; i < 3; ++i) Load("maps/m" + std::to_string(i) + ".pfb", Node("map" + std::to_string(i)), 100 + i);
    dir_.Write("Settings/mapSettings.json", R"({"menuMap":{"prefab":100,"gravity":{"y":-50}},
        "allMaps":[{"prefab":101,"gravity":{"y":-9.8}},{"prefab":102,"gravity":{"x":1}}]})");
    // Has to follow the writing of the file and come before the first request, which is looked up
    // in the list read here.
    LoadMapSettings();
    const PhysicsManager& physics = *GetSystem<PhysicsManager>();
    struct Row {
        const char* request;
        Vector2 gravity;
    };
    // The blank request takes the next map: after entry 0 comes entry 1, prefab 102, whose absent
    // "y" reads as 0, giving (1, 0).
    const Row rows[] = {
        {"maps/m1.pfb", {0.0f, -9.8f}},
        {" ", {1.0f, 0.0f}},
        {"maps/m0.pfb", {1.0f, 0.0f}},  // the menu map leaves gravity as it was
        {"maps/m1.pfb", {0.0f, -9.8f}},
    };
    for (const Row& row : rows) {
        RequestMap(row.request);
        ApplyMapChangeRequest();
        EXPECT_FLOAT_EQ(physics.gravity.x, row.gravity.x) << row.request;
        EXPECT_FLOAT_EQ(physics.gravity.y, row.gravity.y) << row.request;
    }
}

} // namespace
