// The sample game's own assemblies (game/MonoGame) in the engine.
#include <gtest/gtest.h>

#include "ScriptEcsFixture.h"

namespace {

class GameScriptsTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        LoadTestScripts(ENGINE_GAME_DIR);
    }
};

TEST_F(GameScriptsTest, MapScriptsRunAndThePauseHooksExist) {
    Json::Value members;
    members["isMenu"] = true;
    members["nextMap"] = "Maps/First.pfb";
    const Entity map = MakeEntity("Map");
    AddScripts(map, ScriptJson({"MapComponent", "Spinner"}, members));
    testing::internal::CaptureStderr();
    Scripts().OnEntityAdded(map);
    InvokeObjectList("StartAll");
    Scripts().Update();
    Scripts().FixedUpdate();
    InvokeScriptMethod(NoEntity, "MapComponent", "StaticPauseGame");
    InvokeScriptMethod(NoEntity, "MapComponent", "StaticResumeGame");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const auto saved = GetComponent<Component_Mono>(map).ScriptFieldsToJson();
    ASSERT_EQ(saved->size(), 2u);
    EXPECT_EQ((*saved)[0].values["nextMap"].asString(), "Maps/First.pfb");
    EXPECT_EQ((*saved)[1].values["degreesPerSecond"].asFloat(), 45.0f);
}

} // namespace
