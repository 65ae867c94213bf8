// The Input, Time and Map-quit natives against the engine core's input, clock and game state.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scripting/ScriptTestSupport.h"
#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/Window.h"
#include "render/Camera.h"

namespace {

// Sets up input, clock, cameras and game state through the engine's own functions and globals,
// then asks the C# class CoreApi what a script would see. That state belongs to the whole process,
// so the fixture puts it back around each test. The input tests depend on order: events are
// recorded, the script asks, and EndFrame moves the key state on before the next question. Value
// arguments go to C# as addresses, so they have to outlive the call.
MonoObject* CoreApiCall(const char* method, std::vector<void*> args = {}) { return CallStatic("CoreApi", method, std::move(args)); }
int Key(int code) { return Unbox<int>(CoreApiCall("Key", {&code})); }

// The values are bits that combine: a fresh press reads Held | WentDown = 5, a fresh release Up |
// WentUp = 10. Up has its own bit, so an idle key reads 2, not 0.
enum KeyBits { Held = 1, Up = 2, WentDown = 4, WentUp = 8 };

class CoreCallsTest : public testing::Test {
protected:
    // Input and clock are also reset here, so a test does not depend on what ran before it.
    void SetUp() override {
        LoadTestScripts();
        ResetInput();
        ResetClock();
    }
    // Cameras.active may share its camera with Cameras.game, so each pointer is dropped; a camera
    // left behind would break the "no camera" expectation in another run.
    void TearDown() override {
        ResetInput();
        ResetClock();
        ResetGameStates();
        Cameras.game.reset();
        Cameras.sceneView.reset();
        Cameras.active.reset();
        FramebufferSize = {};
    }
    // The callback ignores its arguments, so a frame can end without a window.
    static void EndFrame() { EndInputFrame(10000, 10000, [](double, double) {}); }
};

// The WentDown and WentUp bits last until EndFrame: the four reads give 5, 1, 10 and 2.
TEST_F(CoreCallsTest, KeysAcrossFrames) {
    RecordKey(65, InputActions::Press);
    EXPECT_EQ(Key(65), Held | WentDown) << "first frame";
    EndFrame();
    EXPECT_EQ(Key(65), Held) << "second frame";
    RecordKey(65, InputActions::Release);
    EXPECT_EQ(Key(65), Up | WentUp);
    EndFrame();
    EXPECT_EQ(Key(65), Up);
    // Codes outside the key range must read as a plain released key, without a change bit, instead
    // of indexing past the key table.
    for (const int outside : {1024, -1, 1 << 30}) EXPECT_EQ(Key(outside), Up) << outside;
}

// Events fed between frames through the window library's callbacks, the scripts asking in each
// frame's update (after the events are pumped) and in its fixed steps (after the update's end).
// No press or release is lost: a frame shows the first change of a code since the previous frame,
// the next frame the state its last event left.
TEST_F(CoreCallsTest, PressesAndReleasesBetweenFramesAreNeverLost) {
    enum Event { KeyDown, KeyUp, ButtonDown, ButtonUp };
    struct Frame {
        std::vector<Event> events;  // pumped at the frame's start
        int update;                 // Key() in the frame's update
        int fixed;                  // Key() in its fixed steps
    };
    struct Case {
        const char* name;
        int code;
        std::vector<Frame> frames;
    };
    const int key = 87;
    // Buttons are asked through the same Key() query as keys; only the callback that feeds them
    // differs.
    const int button = 0;
    // In "a tap in the frame after a tap", frame 0 shows the first press (5) and frame 1 its
    // release (10), although a second tap arrives in frame 1. That tap follows one frame late:
    // press in frame 2, release in frame 3, both without new events.
    const std::vector<Case> cases{
        {"a tap within one frame", key,
         {{{KeyDown, KeyUp}, Held | WentDown, Held}, {{}, Up | WentUp, Up}, {{}, Up, Up}}},
        {"a key held over frames", key,
         {{{KeyDown}, Held | WentDown, Held}, {{}, Held, Held}, {{}, Held, Held}, {{KeyUp}, Up | WentUp, Up}, {{}, Up, Up}}},
        {"a release and re-press within one frame", key,
         {{{KeyDown}, Held | WentDown, Held},
          {{KeyUp, KeyDown}, Up | WentUp, Up},
          {{}, Held | WentDown, Held},
          {{}, Held, Held}}},
        {"a tap in the frame after a tap", key,
         {{{KeyDown, KeyUp}, Held | WentDown, Held},
          {{KeyDown, KeyUp}, Up | WentUp, Up},
          {{}, Held | WentDown, Held},
          {{}, Up | WentUp, Up}}},
        {"two taps within one frame count as one", key,
         {{{KeyDown, KeyUp, KeyDown, KeyUp}, Held | WentDown, Held}, {{}, Up | WentUp, Up}, {{}, Up, Up}}},
        {"a click within one frame", button,
         {{{ButtonDown, ButtonUp}, Held | WentDown, Held}, {{}, Up | WentUp, Up}, {{}, Up, Up}}},
        {"a button held over frames", button,
         {{{ButtonDown}, Held | WentDown, Held}, {{}, Held, Held}, {{ButtonUp}, Up | WentUp, Up}, {{}, Up, Up}}},
        {"a button released and pressed again within one frame", button,
         {{{ButtonDown}, Held | WentDown, Held}, {{ButtonUp, ButtonDown}, Up | WentUp, Up}, {{}, Held | WentDown, Held}}},
    };
    for (const Case& c : cases) {
        // The cases share two codes and some end with the code still held, so each one needs a
        // fresh start.
        ResetInput();
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const Frame& frame = c.frames[f];
            // Called in frames without events too, since those must still show a change carried
            // over from the frame before.
            StartInputFrame();
            for (const Event e : frame.events) {
                switch (e) {
                case KeyDown: KeyCallback(nullptr, c.code, 0, InputActions::Press, 0); break;
                case KeyUp: KeyCallback(nullptr, c.code, 0, InputActions::Release, 0); break;
                case ButtonDown: MouseButtonCallback(nullptr, c.code, InputActions::Press, 0); break;
                case ButtonUp: MouseButtonCallback(nullptr, c.code, InputActions::Release, 0); break;
                }
            }
            EXPECT_EQ(Key(c.code), frame.update) << c.name << ", update of frame " << f;
            EndFrame();
            // After EndFrame the change bit is gone but the shown state stays: a tap still reads
            // Held here, though its release has already arrived.
            EXPECT_EQ(Key(c.code), frame.fixed) << c.name << ", fixed steps of frame " << f;
        }
    }
}

TEST_F(CoreCallsTest, CursorScreenCentreAndViewFractions) {
    FramebufferSize = {1920, 1080};
    const Vector3 centre = Unbox<Vector3>(CoreApiCall("ScreenCenter"));
    EXPECT_EQ(centre, (Vector3{960, 540, 0}));
    Input.CursorPosition = {12.5f, 40.0f};
    EXPECT_EQ(Unbox<Vector3>(CoreApiCall("Mouse")), (Vector3{12.5f, 40.0f, 0}));
    EXPECT_EQ(Unbox<Vector3>(CoreApiCall("MouseNDC")), Vector3Zero) << "no camera";

    InitCameras(1920, 1080);
    Cameras.active = Cameras.game;
    // Cursor y grows downwards while the fraction grows upwards, so y = 1080 gives 0 and y = 0
    // gives 1.
    Input.CursorPosition = {0.0f, 1080.0f};
    EXPECT_EQ(Unbox<Vector3>(CoreApiCall("MouseNDC")), (Vector3{0, 0, 0})) << "bottom left";
    Input.CursorPosition = {1920.0f, 0.0f};
    EXPECT_EQ(Unbox<Vector3>(CoreApiCall("MouseNDC")), (Vector3{1, 1, 0})) << "top right";
    // The cursor is still at the corner that gave (1, 1), so a zero result must come from the
    // check for an empty viewport, which also avoids dividing by zero.
    Cameras.game->viewportWidth = 0.0f;
    EXPECT_EQ(Unbox<Vector3>(CoreApiCall("MouseNDC")), Vector3Zero) << "a viewport without size";
}

TEST_F(CoreCallsTest, FrameTimesAndTimeScale) {
    AdvanceClock(1.0f);
    // AdvanceClock takes the time itself, not a step: 1.25 - 1.0 = 0.25, which a float holds
    // exactly, so EXPECT_EQ is fine.
    AdvanceClock(1.25f);
    EXPECT_EQ(Unbox<float>(CoreApiCall("Delta")), DeltaTime);
    EXPECT_EQ(Unbox<float>(CoreApiCall("UnscaledDelta")), 0.25f);
    float scale = 0.0f;
    CoreApiCall("Scale", {&scale});
    EXPECT_EQ(TimeScale, 0.0f);
    // Another step of 0.25, now at scale 0: the scaled delta becomes 0 and the unscaled one stays.
    AdvanceClock(1.5f);
    EXPECT_EQ(Unbox<float>(CoreApiCall("Delta")), 0.0f);
    EXPECT_EQ(Unbox<float>(CoreApiCall("UnscaledDelta")), 0.25f);
    scale = -1.0f;
    CoreApiCall("Scale", {&scale});
    EXPECT_EQ(TimeScale, -1.0f) << "negative scales are kept";
    // The scale is -1 beforehand, so an ignored NaN can be told from a reset to 0 or 1.
    scale = std::numeric_limits<float>::quiet_NaN();
    CoreApiCall("Scale", {&scale});
    EXPECT_EQ(TimeScale, -1.0f) << "a non-finite scale is ignored";
}

TEST_F(CoreCallsTest, QuitEndsPlayAfterTheFrame) {
    // Starts from running play, so both values checked below have to be changed by Quit itself.
    CurrentGameState = GameStates::Play;
    NextGameState = GameStates::Play;
    EngineMode = EngineModes::Running;
    CoreApiCall("Quit");
    EXPECT_EQ(NextGameState, GameStates::EndPlay);
    EXPECT_EQ(EngineMode, EngineModes::StartUpOrQuitting);
}

} // namespace
