/*
 * Checks how camera components drive the shared game camera. Each test adds components to
 * entities, runs the camera system's update and reads the result from the global cameras; without
 * a component the update must leave them alone. The last test covers the component's own JSON
 * reading, writing and copying, with no update involved.
 */
#include <gtest/gtest.h>

#include "render/Camera.h"
#include "render/CameraSystem.h"
#include "scene/Component_Camera.h"
#include "support/EcsFixture.h"

namespace {

class CameraSystemTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        InitCameras(1920, 1080);
        // InitCameras gives a zoom of 30 and orthographic mode. Different values are set here so
        // that a change made by the update, or the lack of one, can be seen.
        Cameras.game->zoom = 3.0f;
        Cameras.game->projectionMode = ProjectionPerspective;
        Cameras.sceneView->projectionMode = ProjectionPerspective;
    }
    void TearDown() override {
        EcsTest::TearDown();
        // The cameras are global and would otherwise live on into the next test.
        Cameras.game.reset();
        Cameras.sceneView.reset();
    }
};

TEST_F(CameraSystemTest, ComponentMakesTheGameCameraOrthographic) {
    const Entity e = CreateEntity();
    Component_Camera& c = AddComponent<Component_Camera>(e);
    EXPECT_EQ(c.camera, Cameras.game);
    EXPECT_EQ(c.orthoSize, 6.5f);
    c.orthoSize = 10.0f;
    GetSystem<CameraSystem>()->Update();
    EXPECT_EQ(Cameras.game->zoom, 10.0f);
    EXPECT_EQ(Cameras.game->position.z, 42.0f);
    EXPECT_EQ(Cameras.game->projectionMode, ProjectionOrthographic);
    EXPECT_EQ(Cameras.sceneView->projectionMode, ProjectionOrthographic);

    // Whatever was set in between, the next update puts it back.
    Cameras.game->zoom = 99.0f;
    Cameras.game->position.z = 1.0f;
    GetSystem<CameraSystem>()->Update();
    EXPECT_EQ(Cameras.game->zoom, 10.0f);
    EXPECT_EQ(Cameras.game->position.z, 42.0f);
}

TEST_F(CameraSystemTest, NoComponentChangesNothing) {
    CreateEntity();
    GetSystem<CameraSystem>()->Update();
    EXPECT_EQ(Cameras.game->zoom, 3.0f);
    EXPECT_EQ(Cameras.game->projectionMode, ProjectionPerspective);
}

TEST_F(CameraSystemTest, LastComponentInIdOrderWins) {
    const Entity a = CreateEntity(), b = CreateEntity();
    // The entity created second gets its component first. Going by the order of adding, 4 would
    // win; going by entity id, 8 does.
    AddComponent<Component_Camera>(b).orthoSize = 8.0f;
    AddComponent<Component_Camera>(a).orthoSize = 4.0f;
    GetSystem<CameraSystem>()->Update();
    EXPECT_EQ(Cameras.game->zoom, 8.0f);
}

TEST_F(CameraSystemTest, JsonReadBindsAndCopyKeepsTheShare) {
    Component_Camera record;
    EXPECT_FALSE(record.camera);
    Json::Value json;
    json["type-name"] = "Component_Camera";
    json["isActive"] = true;
    json["orthoSize"] = 12.5;
    record.FromJson(json);
    EXPECT_EQ(record.camera, Cameras.game);
    EXPECT_EQ(record.orthoSize, 12.5f);
    Json::Value written;
    record.ToJson(written);
    EXPECT_EQ(written["orthoSize"].asFloat(), 12.5f);
    EXPECT_EQ(written["type-name"].asString(), "Component_Camera");

    Component_Camera copy;
    // Copying takes the size but leaves the camera pointer empty, unlike reading from JSON, which
    // binds the game camera.
    copy.CopyFrom(record);
    EXPECT_EQ(copy.orthoSize, 12.5f);
    EXPECT_FALSE(copy.camera);
}

} // namespace
