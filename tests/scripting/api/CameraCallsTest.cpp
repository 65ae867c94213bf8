// The natives of the C# classes Camera and PostProcess, called through the engine assembly's classes
// as scripts call them, with usable and unusable values.
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "scripting/ScriptTestSupport.h"
#include "render/Camera.h"
#include "render/Panels.h"
#include "render/RenderManager.h"
#include "support/EcsFixture.h"
#include "support/NonFinite.h"

namespace {

// Calls the C# Camera and PostProcess classes as a script would and checks what arrives in the
// game camera, the screen panels and the render manager's post settings. Most tests feed a table
// of values through a setter, including NaN, infinity and the smallest subnormal, then read the
// C++ field and often the matching getter. The camera and panels are global state, so the fixture
// sets them up before each test and resets them afterwards.
constexpr float kSubnormal = std::numeric_limits<float>::denorm_min();

// The arguments are pointers to the caller's variables, which must stay alive during the call.
// They are untyped and mutable, which is why the tests copy each const table value into a local
// first.
MonoObject* Cam(const char* method, std::vector<void*> args = {}) { return CallStatic("Camera", method, std::move(args)); }

class CameraCallsTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        LoadTestScripts();
        Cameras.game = std::make_shared<Camera>();
        ScreenPanels.rects.ResetToFullScreen();
        ScreenPanels.current = 0;
    }
    void TearDown() override {
        Cameras.game.reset();
        ScreenPanels.rects.ResetToFullScreen();
        ScreenPanels.current = 0;
        EcsTest::TearDown();
    }
};

// One unusable component discards the whole vector, so (1, NaN, 3) becomes the origin and not (1,
// 0, 3). Zero is usable although it is not a normal number, as (0, -5, 42) shows.
TEST_F(CameraCallsTest, PositionTakesUsableVectorsAndResetsToTheOriginOtherwise) {
    struct Case {
        Vector3 given, expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}},       {{0, -5, 42}, {0, -5, 42}}, {{1, kNaN, 3}, {0, 0, 0}},
        {{kInf, 0, 0}, {0, 0, 0}},    {{0, 0, -kInf}, {0, 0, 0}}, {{kSubnormal, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starting from (9, 9, 9) separates a reset to the origin from a call that merely left the
        // position alone.
        Cameras.game->position = {9, 9, 9};
        Vector3 given = c.given;
        Cam("SetPosition", {&given});
        EXPECT_EQ(Cameras.game->position, c.expected) << c.given.x << " " << c.given.y << " " << c.given.z;
    }
    Cameras.game->position = {7, 8, 9};
    EXPECT_EQ(Unbox<Vector2>(Cam("GetPosition"), {-1, -1}), (Vector2{7, 8}));
}

// The two directions use opposite orders: setting (10, 20) stores yaw 10 and pitch 20 but reads
// back as (20, 10). A bad component replaces both angles with yaw -90 and pitch 30, even when the
// other one was fine, as with (5, infinity).
TEST_F(CameraCallsTest, RotationIsSetAsYawPitchAndReadAsPitchYaw) {
    struct Case {
        Vector2 given;  // (yaw, pitch)
        float yaw, pitch;
    };
    const Case cases[] = {
        {{10, 20}, 10, 20}, {{-90, 0}, -90, 0}, {{5, kInf}, -90, 30}, {{kNaN, 5}, -90, 30}, {{kSubnormal, 5}, -90, 30},
    };
    for (const Case& c : cases) {
        Vector2 given = c.given;
        Cam("SetRotation", {&given});
        EXPECT_EQ(Cameras.game->yaw, c.yaw);
        EXPECT_EQ(Cameras.game->pitch, c.pitch);
        EXPECT_EQ(Unbox<Vector2>(Cam("GetRotation"), {-1, -1}), (Vector2{c.pitch, c.yaw}));
    }
}

TEST_F(CameraCallsTest, ZoomTakesNormalNumbersAndTenOtherwise) {
    struct Case {
        float given, expected;
    };
    // Unlike a position component, a zoom of zero is replaced by 10, while a negative zoom is
    // kept.
    const Case cases[] = {{0.5f, 0.5f}, {30.0f, 30.0f}, {-2.0f, -2.0f}, {0.0f, 10.0f},
                          {kSubnormal, 10.0f}, {kNaN, 10.0f}, {kInf, 10.0f}};
    for (const Case& c : cases) {
        float given = c.given;
        Cam("SetViewportSize", {&given});
        EXPECT_EQ(Cameras.game->zoom, c.expected) << c.given;
        EXPECT_EQ(Unbox<float>(Cam("GetViewportSize"), -1.0f), c.expected);
    }
}

TEST_F(CameraCallsTest, FlagsAndProjectionMode) {
    MonoBoolean on = 1, off = 0;
    Cam("SetPanelEnabled", {&on});
    EXPECT_TRUE(Cameras.game->uiOff);
    Cam("SetPanelEnabled", {&off});
    EXPECT_FALSE(Cameras.game->uiOff);
    Cam("SetPerspective", {&on});
    EXPECT_EQ(Cameras.game->projectionMode, ProjectionPerspective);
    Cam("SetPerspective", {&off});
    EXPECT_EQ(Cameras.game->projectionMode, ProjectionOrthographic);
}

// SetRotation changes only the angles; the front vector follows at the next UpdateBasis, and until
// then GetLookAt answers the old one. With a pitch of 45 degrees the new front has y = sin 45°,
// about 0.707, just above the bound checked at the end.
TEST_F(CameraCallsTest, LookAtIsTheFrontAsLastDerived) {
    Cameras.game->UpdateBasis();
    const Vector3 before = Cameras.game->front;
    Vector2 rotation{0, 45};
    Cam("SetRotation", {&rotation});
    EXPECT_EQ(Unbox<Vector3>(Cam("GetLookAt"), {-1, -1, -1}), before);
    Cameras.game->UpdateBasis();
    EXPECT_EQ(Unbox<Vector3>(Cam("GetLookAt"), {-1, -1, -1}), Cameras.game->front);
    EXPECT_GT(Cameras.game->front.y, 0.7f);
}

TEST_F(CameraCallsTest, PanelSizeTakesXsBeforeYsAndRefusesBadPanelsAndValues) {
    auto setSize = [](int panel, float minX, float maxX, float minY, float maxY) {
        Cam("SetPanelSize", {&panel, &minX, &maxX, &minY, &maxY});
    };
    setSize(1, 0.25f, 0.75f, 0.1f, 0.9f);
    EXPECT_EQ(ScreenPanels.rects.min[1], (Vector2{0.25f, 0.1f}));
    EXPECT_EQ(ScreenPanels.rects.max[1], (Vector2{0.75f, 0.9f}));

    for (const int panel : {-1, 3, 1000}) setSize(panel, 0.5f, 0.5f, 0.5f, 0.5f);
    // A single bad value refuses the whole rectangle, so panel 2 keeps its full-screen corners (0,
    // 0) and (1, 1).
    setSize(2, kNaN, 1.0f, 0.0f, 1.0f);
    setSize(2, 0.0f, 1.0f, 0.0f, kInf);
    for (int i = 0; i < PanelCount; ++i) {
        const Vector2 min = i == 1 ? Vector2{0.25f, 0.1f} : Vector2{0, 0};
        const Vector2 max = i == 1 ? Vector2{0.75f, 0.9f} : Vector2{1, 1};
        EXPECT_EQ(ScreenPanels.rects.min[i], min) << i;
        EXPECT_EQ(ScreenPanels.rects.max[i], max) << i;
    }
}

// SetPanelWrite checks no range: 3 and -1, which SetPanelSize refuses, are stored as given. Code
// that indexes by the current panel has to check it first.
TEST_F(CameraCallsTest, PanelWriteKeepsAnyValue) {
    for (int panel : {1, 2, 3, -1, 0}) {
        Cam("SetPanelWrite", {&panel});
        EXPECT_EQ(ScreenPanels.current, panel);
    }
}

// The setters only have to return. The getters answer zeros, not the defaults used for bad values,
// so the viewport size reads 0 here and not 10.
TEST_F(CameraCallsTest, CallsWithoutAGameCameraDoNothing) {
    Cameras.game.reset();
    Vector3 position{1, 2, 3};
    Vector2 rotation{1, 2};
    float zoom = 3;
    MonoBoolean on = 1;
    Cam("SetPosition", {&position});
    Cam("SetRotation", {&rotation});
    Cam("SetViewportSize", {&zoom});
    Cam("SetPanelEnabled", {&on});
    Cam("SetPerspective", {&on});
    EXPECT_EQ(Unbox<Vector2>(Cam("GetPosition"), {-1, -1}), Vector2Zero);
    EXPECT_EQ(Unbox<Vector2>(Cam("GetRotation"), {-1, -1}), Vector2Zero);
    EXPECT_EQ(Unbox<float>(Cam("GetViewportSize"), -1.0f), 0.0f);
    EXPECT_EQ(Unbox<Vector3>(Cam("GetLookAt"), {-1, -1, -1}), Vector3Zero);
}

TEST_F(CameraCallsTest, LensGlareTakesUploadableValues) {
    struct Case {
        float given, expected;
    };
    // The order of the rows matters, since nothing is reset between them: the first sets 0.8, and
    // the three unusable values must leave 0.8 standing. Zero and negative numbers are taken as
    // given.
    const Case cases[] = {{0.8f, 0.8f}, {kNaN, 0.8f}, {kInf, 0.8f}, {kSubnormal, 0.8f}, {0.0f, 0.0f}, {-3.0f, -3.0f}};
    for (const Case& c : cases) {
        float given = c.given;
        CallStatic("PostProcess", "SetLensGlare", {&given});
        EXPECT_EQ(GetSystem<RenderManager>()->post.lensGlare, c.expected) << c.given;
    }
}

} // namespace
