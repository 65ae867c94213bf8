/*
 * Covers the window's life from opening to destruction, along with the size rules around it. Tests
 * that open a real window need a display and share process-wide state such as MainWindow,
 * FramebufferSize and EngineMode, so they destroy the window before they end. The size rules are
 * plain functions and are tested without a window. The case without a display runs in a child
 * process because it ends the process.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameState.h"
#include "core/Log.h"
#include "core/QuitRequest.h"
#include "core/GlDriverPin.h"
#include "core/Limits.h"
#include "core/Window.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// Returns the first log file found, or an empty string if the folder is missing or has no entries.
std::string ReadLog(const fs::path& root) {
    if (!fs::exists(root / "Logs")) return {};
    for (const auto& e : fs::directory_iterator(root / "Logs")) {
        std::ifstream in(e.path());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return {};
}

// The window is made at the settings size, then covers the primary monitor from the origin.
TEST(Window, BorderlessCoreContextCoveringTheMonitor) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    InitWindow(320, 200);
    ASSERT_NE(MainWindow, nullptr);
    PinGlDriverModules();
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    // The request was 320 by 200, yet the framebuffer is expected to match the monitor's current
    // mode.
    EXPECT_EQ(FramebufferSize, (FramebufferExtent{mode->width, mode->height}));
    EXPECT_EQ(glfwGetWindowAttrib(MainWindow, GLFW_DECORATED), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(MainWindow, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
    // Major and minor are joined into one number so that a single comparison will do: 3.3 becomes
    // 33 and 4.1 becomes 41.
    const int version = glfwGetWindowAttrib(MainWindow, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                        glfwGetWindowAttrib(MainWindow, GLFW_CONTEXT_VERSION_MINOR);
    EXPECT_GE(version, 33);
    EXPECT_EQ(glfwGetInputMode(MainWindow, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(WindowCloseRequested());

    // The cursor is held only while the game runs.
    EngineMode = EngineModes::Running;
    // Setting EngineMode is not what the test relies on to move the cursor; UpdateCursorMode has
    // to run after each change to apply it.
    UpdateCursorMode();
    EXPECT_EQ(glfwGetInputMode(MainWindow, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
    EngineMode = EngineModes::StartUpOrQuitting;
    UpdateCursorMode();
    EXPECT_EQ(glfwGetInputMode(MainWindow, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_GT(FramebufferSize.width, 0);

    // A close request ends play like the quit call.
    ResetGameStates();
    CurrentGameState = NextGameState = GameStates::Play;
    EXPECT_FALSE(CheckQuitRequests());
    // This only sets GLFW's close flag. The window stays open, so the quit check can still read
    // it.
    glfwSetWindowShouldClose(MainWindow, GLFW_TRUE);
    EXPECT_TRUE(WindowCloseRequested());
    EXPECT_TRUE(CheckQuitRequests());
    EXPECT_EQ(NextGameState, GameStates::EndPlay);
    // The game states are global, so they are put back for the tests that follow in this process.
    ResetGameStates();
    DestroyWindow();
    EXPECT_EQ(MainWindow, nullptr);
    // Without a window the query must answer false, since GLFW may not be asked about a null
    // window.
    EXPECT_FALSE(WindowCloseRequested());
}

TEST(Window, MinimisedFramebufferKeepsTheLastSize) {
    // One zero side rejects the whole size: {800, 0} keeps 1920 by 1080 and does not become 800 by
    // 1080.
    const FramebufferExtent current{1920, 1080};
    EXPECT_EQ(AcceptFramebufferSize(current, {0, 0}), current);
    EXPECT_EQ(AcceptFramebufferSize(current, {0, 1080}), current);
    EXPECT_EQ(AcceptFramebufferSize(current, {800, 0}), current);
    EXPECT_EQ(AcceptFramebufferSize(current, {800, 600}), (FramebufferExtent{800, 600}));
}

TEST(Window, SettingsSizesAreClampedToTheDisplay) {
    struct Row {
        FramebufferExtent requested, display, expected;
    };
    // Each side is limited on its own: 32767 by 800 on a 1920 by 1080 display becomes 1920 by 800.
    // Zero and negative sides rise to 1, and a display size of 0 falls back to the fixed limit.
    const Row rows[] = {
        {{1600, 800}, {1920, 1080}, {1600, 800}},
        {{32767, 800}, {1920, 1080}, {1920, 800}},
        {{32768, 65536}, {1920, 1080}, {1920, 1080}},
        {{2147483647, 2147483647}, {640, 360}, {640, 360}},
        {{0, -5}, {640, 360}, {1, 1}},
        {{65536, 20000}, {0, 0}, {Limits::MaxWindowSide, Limits::MaxWindowSide}},  // no display size known
    };
    for (const Row& r : rows) {
        const FramebufferExtent got = ClampWindowSize(r.requested, r.display);
        EXPECT_EQ(got, r.expected) << r.requested.width << " x " << r.requested.height;
    }
}

// Sizes far past what the window system can make (up to the largest int) give a window and a warning.
TEST(Window, HugeSettingsSizesGiveAWindowAndAWarning) {
    for (const int side : {32767, 32768, 65536, 2147483647}) {
        // A new capture for each size keeps a warning from an earlier round from satisfying the
        // check below.
        LogCapture capture;
        // A failure to open ends in AssertionFailure; its cause is in the captured log.
        try {
            InitWindow(side, side);
        } catch (const AssertionFailure&) {
            FAIL() << side << ": " << capture.Text();
        }
        // Leaves the test before the later checks if no window was made.
        ASSERT_NE(MainWindow, nullptr) << side;
        EXPECT_GT(FramebufferSize.width, 0);
        EXPECT_TRUE(capture.Contains("window size " + std::to_string(side))) << side;
        DestroyWindow();
    }
}

using WindowDeathTest = ::testing::Test;

// No display: a clean fatal end through the assertion helper, with the cause logged.
TEST(WindowDeathTest, NoDisplayIsFatalWithItsCause) {
    TempDir dir;
    // The environment variables are removed in the child only, so other tests in the parent still
    // find their display.
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::exit(RunGuarded([] {
                // Returning from InitWindow would lead to 0 here and fail the test, which expects
                // exit code 1.
                InitWindow(640, 360);
                return 0;
            }));
        },
        ::testing::ExitedWithCode(1), "Cannot start the window system");
    const std::string log = ReadLog(dir.Path());
    EXPECT_NE(log.find("Cannot start the window system: "), std::string::npos) << log;
    // The logged cause must name DISPLAY, so that a user can tell from the file what was missing.
    EXPECT_NE(log.find("DISPLAY"), std::string::npos) << log;
}

} // namespace
