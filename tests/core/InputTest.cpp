#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/Input.h"

namespace {

std::vector<std::pair<double, double>> Moves;
void RecordMove(double x, double y) { Moves.emplace_back(x, y); }

class InputFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInput();
        Moves.clear();
    }
    void TearDown() override { ResetInput(); }
};

TEST_F(InputFrame, CodesOutsideTheSetAreIgnored) {
    struct Case {
        int code;
        bool recorded;
    };
    for (const Case c : {Case{0, true}, Case{7, true}, Case{32, true}, Case{1023, true}, Case{1024, false},
                         Case{-1, false}, Case{100000, false}}) {
        ResetInput();
        KeyCallback(nullptr, c.code, 0, InputActions::Press, 0);
        EXPECT_EQ(KeyHeld(c.code), c.recorded) << c.code;
        EXPECT_EQ(Input.KeyStates.count(), c.recorded ? 1u : 0u) << c.code;
    }
}

TEST_F(InputFrame, PressReleaseAndRepeat) {
    MouseButtonCallback(nullptr, 1, InputActions::Press, 0);
    EXPECT_TRUE(KeyHeld(1));
    EndInputFrame(1920, 1080, RecordMove);
    StartInputFrame();
    MouseButtonCallback(nullptr, 1, InputActions::Repeat, 0);
    EXPECT_TRUE(KeyHeld(1));
    MouseButtonCallback(nullptr, 1, InputActions::Release, 0);
    EXPECT_FALSE(KeyHeld(1));
    KeyCallback(nullptr, 65, 38, InputActions::Repeat, 0);  // a repeat after a release sets nothing
    EXPECT_FALSE(KeyHeld(65));
}

// A press and its release between two polls: held in that frame, released in the next.
TEST_F(InputFrame, KeyPressedAndReleasedBetweenPollsIsHeldForOneFrame) {
    StartInputFrame();
    KeyCallback(nullptr, 87, 0, InputActions::Press, 0);
    KeyCallback(nullptr, 87, 0, InputActions::Release, 0);
    EXPECT_TRUE(KeyHeld(87));
    EXPECT_FALSE(Input.LatestKeyStates.test(87));
    EndInputFrame(1920, 1080, RecordMove);
    EXPECT_TRUE(KeyHeld(87));
    EXPECT_TRUE(KeyHeldBefore(87));
    StartInputFrame();
    EXPECT_FALSE(KeyHeld(87));
    EXPECT_TRUE(KeyHeldBefore(87));
    EndInputFrame(1920, 1080, RecordMove);
    StartInputFrame();
    EXPECT_FALSE(KeyHeld(87));
    EXPECT_FALSE(KeyHeldBefore(87));
}

// Events before play, then play's first frames: SettleInput after the first poll. Each row is a
// code's events before play; the first frame shows it held or not, with no trigger either way; a
// code held into play is released by its release in play, with its up trigger.
TEST_F(InputFrame, InputBeforePlayIsHeldOrNotButNeverPressedOrReleased) {
    enum Event { Press = InputActions::Press, Release = InputActions::Release };
    struct Row {
        const char* what;
        std::vector<Event> before;
        bool held;  // in the first frame, and so at its end
    };
    const std::vector<Row> rows{
        {"a tap", {Press, Release}, false},
        {"two taps", {Press, Release, Press, Release}, false},
        {"a press held into play", {Press}, true},
        {"a tap, then a press held into play", {Press, Release, Press}, true},
        {"a lone release", {Release}, false},
        {"nothing", {}, false},
    };
    constexpr int Code = 257;  // Enter
    for (const Row& row : rows) {
        ResetInput();
        StartInputFrame();
        for (const Event event : row.before) KeyCallback(nullptr, Code, 0, event, 0);
        MouseButtonCallback(nullptr, 0, InputActions::Press, 0);  // a click, let go before play
        MouseButtonCallback(nullptr, 0, InputActions::Release, 0);
        SettleInput();
        EXPECT_EQ(KeyHeld(Code), row.held) << row.what;
        EXPECT_EQ(KeyHeldBefore(Code), row.held) << row.what << ": no down or up trigger";
        EXPECT_FALSE(KeyHeld(0)) << row.what;
        EXPECT_FALSE(KeyHeldBefore(0)) << row.what;
        EXPECT_TRUE(Input.PendingKeyChanges.none()) << row.what;
        EndInputFrame(1920, 1080, RecordMove);
        StartInputFrame();  // the second frame, with no event before it
        EXPECT_EQ(KeyHeld(Code), row.held) << row.what;
        EXPECT_EQ(KeyHeldBefore(Code), row.held) << row.what;
        EXPECT_FALSE(KeyHeld(0)) << row.what;
        KeyCallback(nullptr, Code, 0, InputActions::Release, 0);  // a release in play
        EXPECT_FALSE(KeyHeld(Code)) << row.what;
        EXPECT_EQ(KeyHeldBefore(Code), row.held) << row.what << ": the up trigger only for a code held into play";
    }
}

TEST_F(InputFrame, EndOfFrameKeepsTheKeysForTheNextFrame) {
    KeyCallback(nullptr, 340, 0, InputActions::Press, 0);
    EXPECT_FALSE(KeyHeldBefore(340));
    Input.CursorPosition = {10.0f, 10.0f};
    EndInputFrame(1920, 1080, RecordMove);
    EXPECT_TRUE(KeyHeldBefore(340));
    KeyCallback(nullptr, 340, 0, InputActions::Release, 0);
    EXPECT_FALSE(KeyHeld(340));
    EXPECT_TRUE(KeyHeldBefore(340));
    EXPECT_TRUE(Moves.empty());
    EXPECT_FALSE(KeyHeldBefore(-3));
}

TEST_F(InputFrame, CursorIsClampedToTheFramebuffer) {
    struct Case {
        Vector2 cursor;
        Vector2 clamped;
        std::vector<std::pair<double, double>> moves;
    };
    const std::vector<Case> cases{
        {{-5.0f, 20.0f}, {0.0f, 20.0f}, {{0.0, 20.0}}},
        {{2000.0f, 2000.0f}, {1920.0f, 1080.0f}, {{1920.0, 2000.0}, {1920.0, 1080.0}}},
        {{0.0f, 1080.0f}, {0.0f, 1080.0f}, {{0.0, 1080.0}, {0.0, 1080.0}}},  // on the edge counts
        {{100.0f, -1.0f}, {100.0f, 0.0f}, {{100.0, 0.0}}},
        {{100.0f, 100.0f}, {100.0f, 100.0f}, {}},
    };
    for (const Case& c : cases) {
        Moves.clear();
        CursorPosCallback(nullptr, c.cursor.x, c.cursor.y);
        EndInputFrame(1920, 1080, RecordMove);
        EXPECT_EQ(Input.CursorPosition, c.clamped) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(Moves, c.moves) << c.cursor.x << "," << c.cursor.y;
    }
}

} // namespace
