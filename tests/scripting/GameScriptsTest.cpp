// The sample game's own assemblies (game/MonoGame) in the engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptEcsFixture.h"
#include "core/Json.h"
#include "scene/Component_UI.h"
#include "scene/Dialogues.h"
#include "support/LogCapture.h"

namespace {

class GameScriptsTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        // The direct base's SetUp is bypassed because it loads the test assemblies and then calls
        // GOList.Start and Counter.Reset. Here the game's own folder is loaded instead, and
        // neither call is made.
        EcsTest::SetUp();
        LoadTestScripts(ENGINE_GAME_DIR);
    }
};

TEST_F(GameScriptsTest, MapScriptsRunAndThePauseHooksExist) {
    Json::Value members;
    members["isMenu"] = true;
    members["ambient"] = 0.25;
    const Entity map = MakeEntity("Map");
    // ScriptJson copies the same members into both entries, so Spinner's entry carries "isMenu"
    // and "ambient" as well.
    AddScripts(map, ScriptJson({"MapComponent", "Spinner"}, members));
    LogCapture capture;
    Scripts().OnEntityAdded(map);
    InvokeObjectList("StartAll");
    Scripts().Update();
    Scripts().FixedUpdate();
    InvokeScriptMethod(NoEntity, "MapComponent", "StaticPauseGame");
    InvokeScriptMethod(NoEntity, "MapComponent", "StaticResumeGame");
    // A script that throws is logged rather than passed on to the caller, so an empty log is what
    // shows that the calls above succeeded.
    EXPECT_EQ(capture.Text(), "");
    const auto saved = GetComponent<Component_Mono>(map).ScriptFieldsToJson();
    ASSERT_EQ(saved->size(), 2u);
    EXPECT_EQ((*saved)[0].values["ambient"].asFloat(), 0.25f);
    // "degreesPerSecond" is not among the members given, so 45 is the script's own value and not
    // one restored from JSON.
    EXPECT_EQ((*saved)[1].values["degreesPerSecond"].asFloat(), 45.0f);
}

TEST_F(GameScriptsTest, TheGreeterPutsAGreetingIntoItsTextWidget) {
    DialoguesFromJson(ParseJsonFile(std::string(ENGINE_GAME_DIR) + "/Settings/dialogues.json"));
    Json::Value members;
    members["label"] = "greeting";
    members["widget"] = 0;
    const Entity title = MakeEntity("Title");
    Component_UI& ui = AddComponent<Component_UI>(title);
    ui.widgets.resize(1);
    ui.widgets[0].text = "Velmoor";
    ui.textCount = 1;
    AddScripts(title, ScriptJson({"Greeter"}, members));
    LogCapture capture;
    Scripts().OnEntityAdded(title);
    InvokeObjectList("StartAll");
    EXPECT_EQ(capture.Text(), "");
    // The test does not fix which greeting is picked, so a match with one of the dialogue's names
    // is enough.
    const Dialogue* greetings = FindDialogue("greeting");
    ASSERT_NE(greetings, nullptr);
    EXPECT_NE(std::find(greetings->names.begin(), greetings->names.end(), ui.widgets[0].text), greetings->names.end())
        << ui.widgets[0].text;
    Dialogues.clear();
}

} // namespace
