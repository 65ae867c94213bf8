/*
 * Drives the game state loop with a table of recording callbacks and compares the order of calls
 * with the expected one. Each callback logs its name and then hands it to React, through which a
 * test changes NextGameState at a chosen point. The loop works on global state, so the fixture
 * resets it and selects the start row before each test. The last two tests use the engine's own
 * play callbacks and table instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/app/PlayState.h"

namespace {

// Every callback records "<state>.<callback>" and then lets the test react to it.
std::vector<std::string> Calls;
std::function<void(const std::string&)> React;

// The name is logged before React runs, so a reaction finds its own call already in the list.
void Record(const char* name) {
    Calls.emplace_back(name);
    if (React) React(name);
}

// The lambda captures nothing, so it converts to the plain function pointer a row holds; that is
// also why Calls and React are globals.
#define RECORDER(name) [] { Record(name); }
// The state must be a string literal, as it is joined to the suffix at compile time. The entries
// are positional and have to follow the member order of GameStateCallbacks.
#define ROW(state)                                                                                  \
    GameStateCallbacks {                                                                            \
        RECORDER(state ".Load"), RECORDER(state ".Init"), RECORDER(state ".Update"),              \
            RECORDER(state ".FixedUpdate"), RECORDER(state ".Draw"), RECORDER(state ".Free"),       \
            RECORDER(state ".Unload")                                                               \
    }

const GameStateTable Table{ROW("play"), ROW("start")};

class GameStateLoop : public ::testing::Test {
protected:
    void SetUp() override {
        Calls.clear();
        React = nullptr;
        ResetGameStates();
        // Must follow the reset, because the row is picked by the current state.
        SelectStateCallbacks(Table);
    }
    // Reactions capture locals of the test by reference, so none may remain once the test body has
    // ended.
    void TearDown() override { React = nullptr; }
};

// Start-up runs two frames, its second Update asks for play; play's first Update asks to quit
// the way the script API does (0), and play's Unload turns that into quit.
TEST_F(GameStateLoop, StartUpHandsOverToPlayWhichEndsTheProgram) {
    int startFrames = 0;
    React = [&](const std::string& call) {
        // Asked for in the second Update, yet FixedUpdate and Draw of that frame still appear in
        // the expected list.
        if (call == "start.Update" && ++startFrames == 2) NextGameState = GameStates::Play;
        if (call == "play.Update") RequestQuit();
        if (call == "play.Unload") NextGameState = GameStates::Quit;
    };
    RunGameStateLoop(Table);
    const std::vector<std::string> expected{
        "start.Load", "start.Init",  "start.Update",      "start.FixedUpdate", "start.Draw",
        "start.Update", "start.FixedUpdate", "start.Draw", "start.Free",       "start.Unload",
        "play.Load",  "play.Init",   "play.Update",       "play.FixedUpdate",  "play.Draw",
        "play.Free",  "play.Unload"};
    EXPECT_EQ(Calls, expected);
    EXPECT_EQ(CurrentGameState, GameStates::Quit);
    EXPECT_EQ(PreviousGameState, GameStates::Play);
    EXPECT_EQ(EngineMode, EngineModes::StartUpOrQuitting);
}

TEST_F(GameStateLoop, InitThatRequestsAChangeRunsNoFrame) {
    React = [](const std::string& call) {
        // Free and Unload still run after such a request, so whatever Load and Init set up gets
        // its release.
        if (call == "start.Init") NextGameState = GameStates::Quit;
    };
    RunGameStateLoop(Table);
    const std::vector<std::string> expected{"start.Load", "start.Init", "start.Free", "start.Unload"};
    EXPECT_EQ(Calls, expected);
}

// A restart runs Free but not Unload, then Init but not Load of the same state.
TEST_F(GameStateLoop, RestartReentersTheStateWithoutLoadAndUnload) {
    int inits = 0;
    React = [&](const std::string& call) {
        if (call == "start.Init") ++inits;
        // The first pass sees inits at 1 and restarts; the second sees 2 and quits, which ends the
        // loop.
        if (call == "start.Update") NextGameState = inits == 1 ? GameStates::Restart : GameStates::Quit;
    };
    RunGameStateLoop(Table);
    const std::vector<std::string> expected{
        "start.Load", "start.Init", "start.Update", "start.FixedUpdate", "start.Draw", "start.Free",
        "start.Init", "start.Update", "start.FixedUpdate", "start.Draw", "start.Free", "start.Unload"};
    EXPECT_EQ(Calls, expected);
    EXPECT_EQ(PreviousGameState, GameStates::StartUp);
}

// The request is read after every Draw only: Update's request lets FixedUpdate and Draw run, and
// a request undone before the Draw ends is never seen.
TEST_F(GameStateLoop, RequestIsReadAfterDrawOnly) {
    int frames = 0;
    React = [&](const std::string& call) {
        if (call == "start.Update") NextGameState = GameStates::Quit;
        // The counter moves on Draw alone, because the name is compared first. Frame 1 takes back
        // the request made in its Update; frame 2 lets it stand, so the loop ends after two
        // frames.
        if (call == "start.Draw" && ++frames == 1) NextGameState = GameStates::StartUp;
    };
    RunGameStateLoop(Table);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(Calls.back(), "start.Unload");
}

// Unload may change the request once more; the value after it is used.
TEST_F(GameStateLoop, UnloadDecidesTheNextState) {
    React = [](const std::string& call) {
        // Were this value used, play.Load would follow; Unload replaces it first, so start.Unload
        // stays the last call.
        if (call == "start.Update") NextGameState = GameStates::Play;
        if (call == "start.Unload") NextGameState = GameStates::Quit;
    };
    RunGameStateLoop(Table);
    EXPECT_EQ(Calls.back(), "start.Unload");
    EXPECT_EQ(CurrentGameState, GameStates::Quit);
}

TEST_F(GameStateLoop, SelectWithoutARowKeepsTheRow) {
    // Covers the named values that have no row of their own as well as numbers outside the named
    // states.
    for (GameState value : {GameStates::EndPlay, GameStates::Restart, GameStates::Quit, 7, -1}) {
        // Selecting play first gives a known row, so a later change of row would show up in the
        // recorded name.
        CurrentGameState = GameStates::Play;
        SelectStateCallbacks(Table);
        CurrentGameState = value;
        SelectStateCallbacks(Table);
        Calls.clear();
        StateCallbacks.Init();
        EXPECT_EQ(Calls, std::vector<std::string>{"play.Init"}) << "value " << value;
    }
}

TEST_F(GameStateLoop, QuitDuringStartUpEndsTheProgramWithoutPlay) {
    React = [](const std::string& call) {
        if (call == "start.Update") RequestQuit();
    };
    RunGameStateLoop(Table);
    // A search limited to position 0 matches only a prefix, so npos means the call does not belong
    // to play.
    for (const std::string& call : Calls) EXPECT_EQ(call.rfind("play.", 0), std::string::npos) << call;
    EXPECT_EQ(CurrentGameState, GameStates::Quit);
}

// Runs without the fixture, so it resets the global state itself at both ends.
TEST(GameStateRequests, QuitCallEndsPlayAndPlayUnloadAsksToQuit) {
    ResetGameStates();
    CurrentGameState = NextGameState = GameStates::Play;
    // Set by hand so that the change made by RequestQuit can be seen.
    EngineMode = EngineModes::Running;
    RequestQuit();
    EXPECT_EQ(NextGameState, GameStates::EndPlay);
    EXPECT_EQ(EngineMode, EngineModes::StartUpOrQuitting);
    // EndPlay is only a step on the way: the unload callback of play turns it into Quit.
    PlayUnload();
    EXPECT_EQ(NextGameState, GameStates::Quit);
    ResetGameStates();
}

// Without an argument the engine's own table is used. Only addresses are compared, so none of the
// play callbacks runs here.
TEST(GameStateRequests, EngineTableRows) {
    ResetGameStates();
    CurrentGameState = GameStates::Play;
    SelectStateCallbacks();
    EXPECT_EQ(StateCallbacks.Init, &PlayInit);
    EXPECT_EQ(StateCallbacks.Update, &PlayUpdate);
    EXPECT_EQ(StateCallbacks.FixedUpdate, &PlayFixedUpdate);
    EXPECT_EQ(StateCallbacks.Draw, &PlayDraw);
    EXPECT_EQ(StateCallbacks.Free, &PlayFree);
    EXPECT_EQ(StateCallbacks.Unload, &PlayUnload);
    ResetGameStates();
}

} // namespace
