#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Json.h"
#include "core/app/PlayState.h"
#include "render/Camera.h"
#include "scene/Maps.h"
#include "PrefabFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class MapsTest : public PrefabTest {
protected:
    void SetUp() override {
        PrefabTest::SetUp();
        for (int i = 0; i < 4; ++i) Load("maps/m" + std::to_string(i) + ".pfb", Node("map" + std::to_string(i)), 100 + i);
        MapHooks.setGravity = [this](Vector2 g) { gravity_ = g; ++gravityCalls_; };
        MapHooks.rebuildLights = [this] { ++lightRebuilds_; };
        MapHooks.prepareFrames = [this] { ++rearms_; };
    }

    void Settings(const std::string& text) {
        std::istringstream in(text);
        MapSettingsFromJson(ParseJsonStream(in));
    }

    // The name of the single root entity of the world ("" when there is none).
    std::string World() const {
        for (const Entity e : LivingEntities)
            if (GetComponent<Component_Transform>(e).parent == NoEntity) return GetComponent<Component_Transform>(e).name;
        return "";
    }

    Vector2 gravity_{0.0f, 0.0f};
    int gravityCalls_ = 0;
    int lightRebuilds_ = 0;
    int rearms_ = 0;
};

constexpr const char* ThreeMaps = R"({"menuMap":{"prefab":100,"stageName":"Menu"},
    "allMaps":[{"prefab":101,"gravity":{"y":-9.8},"stageName":"One"},{"prefab":102,"gravity":{"x":1},"stageName":"Two"},
               {"prefab":103,"stageName":"Three"}]})";

// The game-state loop runs frames of a known length on a clock the test keeps, with a map change
// that takes a known time: asked for "-" during a frame's update (it runs at once) or for the next
// map during its draw (it runs at the draw's end). Each row is one frame: its delta and its fixed
// steps. The frame after a change measures its delta from the change's end; an ordinary slow frame
// still plays all its time.
double FakeNow = 0.0;
double FakeClock() { return FakeNow; }

TEST_F(MapsTest, TimeSpentLoadingAMapIsNotPlayed) {
    constexpr double LoadSeconds = 1.0;
    enum Change { None, ReloadInUpdate, NextMapInDraw };
    struct Frame {
        double seconds;  // real time of the frame's own work
        Change change;
        float delta;     // the frame's DeltaTime
        int steps;       // its fixed steps, give or take one
    };
    const std::vector<Frame> frames{
        {0.1, None, 0.1f, 6},
        {0.1, NextMapInDraw, 0.1f, 6},
        {0.1, None, 0.1f, 6},  // not 1.1 s and 66 steps
        {0.1, ReloadInUpdate, 0.1f, 6},
        {0.1, None, 0.1f, 6},
        {1.1, None, 1.1f, 66},  // a slow frame catches up in full
        {0.1, NextMapInDraw, 0.1f, 6},
        {0.1, None, 0.1f, 6},
    };
    Settings(ThreeMaps);
    RequestMenuMap();
    ApplyMapChangeRequest();
    MapHooks.rebuildLights = [] { FakeNow += LoadSeconds; };
    FakeNow = 0.0;
    ResetClock();
    SetClockSource(FakeClock);
    FixedStepAccumulator = 0.0f;

    std::size_t frame = 0;
    std::vector<float> deltas;
    std::vector<int> steps;
    static std::function<void()> update, fixed, draw;
    update = [&] {
        FakeNow += frames[frame].seconds;
        UpdateTime();
        deltas.push_back(DeltaTime);
        if (frames[frame].change == ReloadInUpdate) RequestMap("-");
    };
    fixed = [&] { steps.push_back(RunFixedSteps(FixedStepAccumulator, DeltaTime, TimeScale, [] {})); };
    draw = [&] {
        if (frames[frame].change == NextMapInDraw) RequestMap(" ");
        ApplyMapChangeRequest();
        if (++frame == frames.size()) NextGameState = GameStates::Quit;
    };
    GameStateTable table{};
    table.play = table.startUp = GameStateCallbacks{NoStateStep, NoStateStep, NoStateStep, NoStateStep,
                                                    NoStateStep, NoStateStep, NoStateStep};
    table.startUp.Update = [] { update(); };
    table.startUp.FixedUpdate = [] { fixed(); };
    table.startUp.Draw = [] { draw(); };
    ResetGameStates();
    RunGameStateLoop(table);
    update = fixed = draw = nullptr;
    SetClockSource(nullptr);
    ResetClock();
    ResetGameStates();

    ASSERT_EQ(deltas.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(deltas[i], frames[i].delta, 1e-4f) << "frame " << i;
        EXPECT_NEAR(steps[i], frames[i].steps, 1) << "frame " << i;
    }
    EXPECT_EQ(CurrentMapIndex, 1);
}

// Play starts by applying the request the end of loading made, the one way every map is loaded:
// the menu map as itself (index and gravity kept), an empty world for a menu map whose prefab is
// not loaded, and whatever else was requested instead of the menu.
TEST_F(MapsTest, PlayStartsByApplyingThePendingRequest) {
    struct Row {
        const char* what;
        const char* settings;
        void (*request)();
        const char* world;
        const char* name;
        int index;
        int gravityCalls;
    };
    const std::vector<Row> rows{
        {"the menu map", ThreeMaps, [] { RequestMenuMap(); }, "map0", "maps/m0.pfb", -1, 0},
        {"a menu map without prefab", R"({"menuMap":{"prefab":4242}})", [] { RequestMenuMap(); }, "", "", -1, 0},
        {"no menu map", "{}", [] { RequestMenuMap(); }, "", "", -1, 0},
        {"a map of the list", ThreeMaps, [] { RequestMap("maps/m2.pfb"); }, "map2", "maps/m2.pfb", 1, 1},
    };
    for (const Row& row : rows) {
        ResetMaps();
        gravityCalls_ = lightRebuilds_ = rearms_ = 0;
        CreateEntity();  // what the world held before
        Settings(row.settings);
        row.request();
        PlayInit();
        EXPECT_EQ(World(), row.world) << row.what;
        EXPECT_EQ(LivingEntities.size(), *row.world ? 1u : 0u) << row.what;
        EXPECT_EQ(CurrentMapName, row.name) << row.what;
        EXPECT_EQ(CurrentMapIndex, row.index) << row.what;
        EXPECT_EQ(gravityCalls_, row.gravityCalls) << row.what;
        EXPECT_EQ(lightRebuilds_, 1) << row.what << ": loaded once";
        EXPECT_EQ(rearms_, 1) << row.what;
        EXPECT_EQ(MapChangeRequest, "") << row.what;
    }
    Cameras.active.reset();
}

// The menu request names the menu map itself: it reads as the menu map's name, a later request
// replaces it, and the menu map loads by it even when its prefab is also listed or not loaded.
TEST_F(MapsTest, TheMenuRequestIsTheMenuMapItself) {
    Settings(R"({"menuMap":{"prefab":101},"allMaps":[{"prefab":101,"gravity":{"y":-9.8}}]})");
    RequestMenuMap();
    EXPECT_EQ(MapChangeRequest, "maps/m1.pfb");
    ApplyMapChangeRequest();
    EXPECT_EQ(World(), "map1");
    EXPECT_EQ(CurrentMapIndex, -1);
    EXPECT_EQ(gravityCalls_, 0);
    RequestMenuMap();
    RequestMap("nowhere");
    ApplyMapChangeRequest();
    EXPECT_EQ(MapChangeRequest, "nowhere") << "the later request replaced the menu request";
    EXPECT_EQ(rearms_, 1);

    Settings(R"({"menuMap":{"prefab":4242},"allMaps":[{"prefab":101}]})");
    RequestMenuMap();
    EXPECT_EQ(MapChangeRequest, "") << "a menu map without prefab has no name";
    ApplyMapChangeRequest();
    EXPECT_TRUE(LivingEntities.empty()) << "yet it is the menu: an empty world";
    EXPECT_EQ(CurrentMapName, "");
    EXPECT_EQ(rearms_, 2);
}

TEST_F(MapsTest, SettingsAreRead) {
    Settings(ThreeMaps);
    EXPECT_EQ(MenuMap.Name(), "maps/m0.pfb");
    ASSERT_EQ(AllMaps.size(), 3u);
    EXPECT_EQ(AllMaps[0].gravity.x, 0.0f);
    EXPECT_FLOAT_EQ(AllMaps[0].gravity.y, -9.8f);
    EXPECT_EQ(AllMaps[1].stageName, "Two");
    EXPECT_EQ(CurrentMapIndex, -1);
}

TEST_F(MapsTest, MalformedSettingsGiveNoMaps) {
    for (const char* text : {"", "[1]", R"({"allMaps":{"a":1},"menuMap":5})", R"({"allMaps":[3,{"gravity":"x","stageName":[1]}]})"}) {
        Settings(text);
        EXPECT_EQ(MenuMap.prefab.GetUUID(), 0u) << text;
        for (const MapEntry& m : AllMaps) {
            EXPECT_EQ(m.prefab.GetUUID(), 0u);
            EXPECT_EQ(m.stageName, "");
        }
    }
    LoadMapSettings();  // no file
    EXPECT_TRUE(AllMaps.empty());
}

// The map list as the game reads it: a value that is not what its key holds reads as its default
// after one line naming the file, the way to the value and the reason.
TEST_F(MapsTest, AValueOfTheWrongKindReadsAsItsDefaultWithOneLine) {
    const std::string file = std::string(MapSettingsPath) + ": ";
    const std::string menu = R"({"menuMap": {"prefab": 100}, "allMaps": [{"prefab": 101, "stageName": "One", )";
    struct Row {
        std::string text;
        Vector2 gravity;
        Corvath::AssetUUID prefab;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {menu + R"("gravity": {"x": 1e39, "y": -2}}]})", {0.0f, 0.0f}, 101,
         {file + "map 0: \"gravity\": \"x\": 1e+39 is out of the range of a float; read as (0, 0)"}},
        {menu + R"("gravity": {"y": 1e400}}]})", {0.0f, 0.0f}, 101,
         {file + "map 0: \"gravity\": \"y\": a number beyond the range of a double is out of the range of a float; read as (0, 0)"}},
        {menu + R"("gravity": "down"}]})", {0.0f, 0.0f}, 101, {file + "map 0: \"gravity\": a string is not a vector object; read as (0, 0)"}},
        {menu + R"("gravity": {"y": -2}}]})", {0.0f, -2.0f}, 101, {}},
        {R"({"menuMap": {"prefab": 100}, "allMaps": [{"prefab": "101", "stageName": "One"}]})", {0.0f, 0.0f}, 0,
         {file + "map 0: \"prefab\": a string is not an asset id; read as no asset",
          file + "map 0 (\"One\"): its prefab 0 is not loaded; no request can name it"}},
        {R"({"menuMap": {"prefab": 100}, "allMaps": [{"prefab": 101, "stageName": ["One"]}]})", {0.0f, 0.0f}, 101,
         {file + "map 0: \"stageName\": an array is not a string; read as \"\""}},
        {R"({"menuMap": {"prefab": -1}, "allMaps": [{"prefab": 101}]})", {0.0f, 0.0f}, 101,
         {file + "\"menuMap\": \"prefab\": -1 is out of the range of an asset id; read as no asset",
          file + "the menu map's prefab 0 is not loaded; the menu is an empty world"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TempDir dir(true);
        dir.Write(MapSettingsPath, row.text);
        LogCapture log;
        LoadMapSettings();
        ASSERT_EQ(AllMaps.size(), 1u);
        EXPECT_EQ(AllMaps[0].gravity.x, row.gravity.x);
        EXPECT_EQ(AllMaps[0].gravity.y, row.gravity.y);
        EXPECT_EQ(AllMaps[0].prefab.GetUUID(), row.prefab);
        EXPECT_EQ(log.Texts(), row.lines);
    }
}

// The request table, frame by frame: each row is (request, world after the frame, index, gravity calls).
TEST_F(MapsTest, RequestsFrameByFrame) {
    Settings(ThreeMaps);
    RequestMenuMap();
    ApplyMapChangeRequest();
    EXPECT_EQ(World(), "map0");
    EXPECT_EQ(CurrentMapName, "maps/m0.pfb");
    struct Row {
        const char* request;
        const char* world;
        int index;
        int gravityCalls;
        const char* pendingAfter;
    };
    const std::vector<Row> rows = {
        {"", "map0", -1, 0, ""},
        {" ", "map1", 0, 1, ""},
        {" ", "map2", 1, 2, ""},
        {" ", "map3", 2, 3, ""},
        {" ", "map0", 2, 3, ""},               // after the last map: the menu, index and gravity kept
        {" ", "map0", 2, 3, ""},
        {"maps/M2.pfb", "map0", 2, 3, "maps/M2.pfb"},  // case differs: pending
        {"", "map0", 2, 3, ""},
        {"maps/m2.pfb", "map2", 1, 4, ""},
        {"maps/m0.pfb", "map0", 1, 4, ""},     // the menu by name: index and gravity kept
        {"nowhere", "map0", 1, 4, "nowhere"},
    };
    for (const Row& row : rows) {
        if (*row.request || std::string(row.pendingAfter).empty()) RequestMap(row.request);
        ApplyMapChangeRequest();
        EXPECT_EQ(World(), row.world) << "request \"" << row.request << "\"";
        EXPECT_EQ(CurrentMapIndex, row.index) << row.request;
        EXPECT_EQ(gravityCalls_, row.gravityCalls) << row.request;
        EXPECT_EQ(MapChangeRequest, row.pendingAfter) << row.request;
        EXPECT_EQ(LivingEntities.size(), 1u);
    }
    ApplyMapChangeRequest();  // still pending, tried again
    EXPECT_EQ(MapChangeRequest, "nowhere");
}

TEST_F(MapsTest, GravityOfTheLoadedMapAndMenuNameListedToo) {
    Settings(R"({"menuMap":{"prefab":101},"allMaps":[{"prefab":101,"gravity":{"y":-9.8}},{"prefab":102},{"prefab":102,"gravity":{"x":5}}]})");
    RequestMap("maps/m1.pfb");  // equals the menu map: the menu, gravity untouched
    ApplyMapChangeRequest();
    EXPECT_EQ(gravityCalls_, 0);
    EXPECT_EQ(CurrentMapIndex, -1);
    RequestMap(" ");
    ApplyMapChangeRequest();
    EXPECT_FLOAT_EQ(gravity_.y, -9.8f);
    RequestMap("maps/m2.pfb");  // listed twice: the first entry
    ApplyMapChangeRequest();
    EXPECT_EQ(CurrentMapIndex, 1);
    EXPECT_EQ(gravity_.x, 0.0f);
    EXPECT_EQ(rearms_, 3);
    EXPECT_EQ(lightRebuilds_, 3);
}

TEST_F(MapsTest, EmptyListLoadsTheMenuOnNext) {
    Settings(R"({"menuMap":{"prefab":100}})");
    RequestMap(" ");
    ApplyMapChangeRequest();
    EXPECT_EQ(World(), "map0");
    EXPECT_EQ(CurrentMapIndex, -1);
}

TEST_F(MapsTest, DashReloadsAtOnceKeepingNameIndexAndGravity) {
    Settings(ThreeMaps);
    RequestMap("maps/m2.pfb");
    ApplyMapChangeRequest();
    const Entity before = LivingEntities.front();
    const int calls = gravityCalls_;
    RequestMap("nowhere");
    EntitiesToDestroy.push_back(before);
    EntitiesToDestroy.push_back(4999);  // a stale request that a new entity could otherwise match
    RequestMap("-");
    EXPECT_EQ(World(), "map2");
    EXPECT_EQ(LivingEntities.size(), 1u);
    EXPECT_NE(LivingEntities.front(), before);
    EXPECT_EQ(CurrentMapName, "maps/m2.pfb");
    EXPECT_EQ(CurrentMapIndex, 1);
    EXPECT_EQ(gravityCalls_, calls);
    EXPECT_EQ(MapChangeRequest, "");
    EXPECT_TRUE(EntitiesToDestroy.empty());
    EXPECT_EQ(rearms_, 1);  // a reload does not re-arm the renderer's refresh

    RequestMap("--");  // an ordinary name
    EXPECT_EQ(MapChangeRequest, "--");
}

TEST_F(MapsTest, ReloadBeforeAnyMapAndAMissingMenuMapLeaveAnEmptyWorld) {
    CreateEntity();
    ReloadCurrentMap();
    EXPECT_TRUE(LivingEntities.empty());
    Settings(R"({"menuMap":{"prefab":4242}})");
    RequestMenuMap();
    ApplyMapChangeRequest();
    EXPECT_TRUE(LivingEntities.empty());
    EXPECT_EQ(CurrentMapName, "");
}

} // namespace
