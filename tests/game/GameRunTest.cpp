// The game executable run for real on a copy of the sample game folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How the run ended: an exit code, or the signal that killed it, or neither after the bound.
struct RunResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(game_);
        for (const auto& entry : fs::directory_iterator(ENGINE_GAME_DIR)) {
            if (entry.path().filename() == "Logs") continue;
            fs::copy(entry.path(), game_ / entry.path().filename(), fs::copy_options::recursive);
        }
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    static bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

    // Starts the game in the copied folder; each entry of env replaces (or, when empty, removes)
    // that variable of this process's environment.
    void Start(const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) vars.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string exe = std::string(ENGINE_BINARY_DIR) + "/game";
        const std::string folder = game_.string();
        // Blocked from before the fork: the game unblocks them once its handlers are in, so a
        // signal sent at any time after the start is handled by the game.
        sigset_t quitSignals, previous;
        sigemptyset(&quitSignals);
        sigaddset(&quitSignals, SIGINT);
        sigaddset(&quitSignals, SIGTERM);
        sigprocmask(SIG_BLOCK, &quitSignals, &previous);
        pid_ = fork();
        if (pid_ != 0) sigprocmask(SIG_SETMASK, &previous, nullptr);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
            execve(exe.c_str(), argv, envp.data());
            _exit(127);
        }
    }

    // Waits for the game to end, at most the given time; then it is killed and the run fails.
    RunResult Wait(std::chrono::seconds bound = std::chrono::seconds(120)) {
        RunResult result;
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the game did not end";
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = 0;
        if (WIFEXITED(status)) {
            result.exited = true;
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
        return result;
    }

    void Signal(int signal) { ASSERT_EQ(kill(pid_, signal), 0); }

    // The lines of the run's log files; none when there is no "Logs" folder.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        if (!fs::exists(game_ / "Logs")) return lines;
        for (const auto& entry : fs::directory_iterator(game_ / "Logs")) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        return lines;
    }

    bool LogsFolderExists() const { return fs::exists(game_ / "Logs"); }

    TempDir dir_;
    fs::path game_ = dir_ / "game";
    pid_t pid_ = 0;
};

// SIGINT and SIGTERM, in whatever state they find the game, end it like the quit call: exit
// code 0 and no log. One arrives at once (start-up), one later (loading or play).
TEST_F(GameRun, SignalsEndTheGameCleanly) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    for (const auto& [signal, delay] : {std::pair{SIGTERM, 0}, std::pair{SIGINT, 1500}}) {
        Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        Signal(signal);
        const RunResult result = Wait();
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_FALSE(LogsFolderExists());
    }
}

// Window-system failures end the game through the assertion helper: one log line naming the
// cause, exit code 1.
TEST_F(GameRun, NoWindowIsAFatalErrorWithItsCause) {
    struct Case {
        std::map<std::string, std::string> env;
        bool needsDisplay;
        std::string message;
    };
    const std::vector<Case> cases{
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false, "Cannot start the window system: "},
        {{{"MESA_GL_VERSION_OVERRIDE", "3.2"}}, true, "Cannot create a window with an OpenGL 3.3 core context: "},
    };
    for (const Case& c : cases) {
        if (c.needsDisplay && !HasDisplay()) continue;
        fs::remove_all(game_ / "Logs");
        Start(c.env);
        const RunResult result = Wait();
        EXPECT_TRUE(result.exited) << c.message;
        EXPECT_EQ(result.exitCode, 1) << c.message;
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 1u) << c.message;
        EXPECT_NE(lines[0].find("] " + c.message), std::string::npos) << lines[0];
    }
}

} // namespace
