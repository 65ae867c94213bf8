#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "core/GameState.h"
#include "core/QuitRequest.h"

namespace {

// Each case installs process-wide signal handlers, so it runs in a child process of its own.
using QuitRequestDeathTest = ::testing::Test;

int QuitAfterSignal(int signal, GameState current) {
    ResetGameStates();
    CurrentGameState = NextGameState = current;
    EngineMode = EngineModes::Running;
    InstallQuitSignalHandlers();
    if (QuitSignalled() || CheckQuitRequests()) return 10;
    std::raise(signal);
    if (!QuitSignalled() || !CheckQuitRequests()) return 11;
    if (EngineMode != EngineModes::StartUpOrQuitting) return 12;
    return NextGameState;
}

// During play the signal ends play like the quit call (0); during start-up it asks to quit (4).
TEST(QuitRequestDeathTest, SignalsEndPlayLikeTheQuitCall) {
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(std::exit(QuitAfterSignal(signal, GameStates::Play)), ::testing::ExitedWithCode(0), "")
            << signal;
        EXPECT_EXIT(std::exit(QuitAfterSignal(signal, GameStates::StartUp)), ::testing::ExitedWithCode(4), "")
            << signal;
    }
}

TEST(QuitRequest, NothingToDoWithoutSignalOrWindow) {
    ResetGameStates();
    EXPECT_FALSE(CheckQuitRequests());
    EXPECT_EQ(NextGameState, GameStates::StartUp);
}

} // namespace
