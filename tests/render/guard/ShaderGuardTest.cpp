#include <gtest/gtest.h>

#include <GL/glew.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/QuitRequest.h"
#include "render/ShaderIOHandler.h"
#include "render/guard/GameShaders.h"
#include "render/guard/ShaderGuard.h"
#include "support/ColourTarget.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kGuardProgram = std::string(ENGINE_BINARY_DIR) + "/shader_guard";

// Processor time: short enough for a test, some forty times an ordinary shader's; the forms that
// hang take minutes of it. The memory is more than the form that hangs takes in that time. The
// wall-clock bounds only stop a run gone wrong.
ShaderGuard::Settings GuardTestSettings() {
    return ShaderGuard::Settings{kGuardProgram, 2000ms, std::size_t{2} << 30, 600000ms, 600000ms, 0};
}

const char* kGuardVertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";

// A fragment stage: `declarations`, then main with "float a = 1.0;" and `body`.
std::string GuardedFragment(const std::string& declarations, const std::string& body) {
    return "#version 330 core\nout vec4 colour;\nuniform int k;\n" + declarations + "\nvoid main() {\n    float a = 1.0;\n" +
           body + "\n}\n";
}

// Macros D0 to D<n-1>, each twice the one before: D<n-1> expands to 2^(n-1) terms.
std::string Doubling(int n) {
    std::string doubling = "#define D0 a\n";
    for (int i = 1; i < n; ++i)
        doubling += "#define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + " + D" + std::to_string(i - 1) + ")\n";
    return doubling;
}

std::string GuardedSum(int terms) {
    std::string sum = "a";
    for (int i = 1; i < terms; ++i) sum += "+a";
    return sum;
}

// A switch of `cases` cases, each written as a call of a macro (so the source stays small).
std::string GuardedSwitch(int cases) {
    std::string body = "    switch (k) {\n";
    for (int i = 0; i < cases; ++i) body += " C(" + std::to_string(i) + ");";
    return GuardedFragment("#define C(n) case n: a += float(n); break;",
                           body + "\n    }\n    colour = vec4(a);");
}

// The shader at root/Shaders/<stem>.vert as the game loads it: read and judged on a load worker,
// compiled on the main thread.
Shader LoadGameShader(const fs::path& root, const std::string& stem) {
    const std::string relative = "Shaders/" + stem + ".vert";
    GameShaderIOHandler handler;
    Corvath::AssetLoadResult<Shader> loaded;
    std::thread worker([&] { loaded = handler.LoadWithMeta(root / relative, relative); });
    worker.join();
    handler.Finalize(root / relative, relative, loaded.asset);
    return std::move(loaded.asset);
}

// Draws a full-screen triangle with `program` (its uniform "tint" set) into a 4x4 target and reads
// the middle back.
std::uint8_t RedDrawnWith(GLuint program) {
    const ColourTarget target(4, 4);
    GLuint vao = 0, buffer = 0;
    glViewport(0, 0, 4, 4);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const float corners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "tint"), 1.0f, 0.0f, 0.0f, 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::uint8_t pixel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    return pixel[0];
}

// Game shaders that crash the driver's compiler, hang it, make it exhaust memory or expand macros
// without end, and one it refuses: each is refused with one line naming its file, the stage and what
// happened, the game compiles none of them, and a good shader loaded after them draws, loaded from
// the binary the guard built where the driver offers binaries.
TEST(ShaderGuard, HostileFormsAreRefusedAndTheFrameGoesOn) {
    REQUIRE_GL();
    GameShaderGuard().Reset(GuardTestSettings());
    TempDir dir;
    const struct Row {
        const char* stem;
        std::string fragment;
        const char* line;
    } rows[] = {
        {"crash", GuardedFragment("", "    colour = vec4(" + GuardedSum(30000) + ");"),
         "shader \"Shaders/crash.frag\": fragment stage refused: the driver's compiler crashed on it (SIGSEGV)"},
        {"hang", GuardedSwitch(4000),
         "shader \"Shaders/hang.vert\": program refused: the driver's linker took more than 2 s of processor time on it"},
        {"doubling", GuardedFragment(Doubling(40), "    colour = vec4(D39);"),
         "shader \"Shaders/doubling.frag\": fragment stage refused: the driver's compiler took more than 2 s of processor time on it"},
        {"memory", GuardedFragment("const int one = 1, size = 1000000000;", "    float x[size];\n    x[k] = a;\n    colour = vec4(x[k + 1]);"),
         "shader \"Shaders/memory.vert\": program refused: the driver's linker ran out of memory on it (more than 2048 MiB)"},
        {"error", GuardedFragment("", "    colour = vec4(a) }"),
         "shader \"Shaders/error.frag\": fragment stage does not compile: 0:7(19): error: syntax error, unexpected '}', expecting ',' or ';'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stem);
        dir.Write(std::string("Shaders/") + row.stem + ".vert", kGuardVertex);
        dir.Write(std::string("Shaders/") + row.stem + ".frag", row.fragment);
        LogCapture log;
        const Shader shader = LoadGameShader(dir.Path(), row.stem);
        EXPECT_EQ(shader.Program(), 0u);
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].text, row.line);
    }
    EXPECT_GE(GameShaderGuard().ChildrenStarted(), 3);  // a fresh child after each crash or time-out

    dir.Write("Shaders/good.vert", kGuardVertex);
    dir.Write("Shaders/good.frag", "#version 330 core\r\nout vec4 colour;\r\nuniform vec4 tint;\r\nvoid main() { colour = tint; }\r\n");
    LogCapture log;
    const Shader good = LoadGameShader(dir.Path(), "good");
    ASSERT_NE(good.Program(), 0u) << log.Text();
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
    EXPECT_EQ(RedDrawnWith(good.Program()), 255);
    GLint binaryFormats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
    EXPECT_EQ(good.BuiltFromBinary(), binaryFormats > 0);
    EXPECT_EQ(GameShaderGuard().ChildrenAlive(), 0);  // the load's handlers are gone: no child idles
    GameShaderGuard().Reset(ShaderGuard::DefaultSettings());
}

// Dense code within the size bound (some 42 KB of statements, no macro) is built and loaded: no
// estimate of the driver's work refuses it for a reason it does not have.
TEST(ShaderGuard, DenseCodeWithinTheSizeBoundIsBuilt) {
    REQUIRE_GL();
    GameShaderGuard().Reset(GuardTestSettings());
    TempDir dir;
    std::string statements;
    for (int i = 0; statements.size() < 42000; ++i) statements += "    a = a * 0.5 + float(k + " + std::to_string(i % 10) + ");\n";
    dir.Write("Shaders/dense.vert", kGuardVertex);
    dir.Write("Shaders/dense.frag", GuardedFragment("", statements + "    colour = vec4(a);"));
    LogCapture log;
    const Shader dense = LoadGameShader(dir.Path(), "dense");
    EXPECT_NE(dense.Program(), 0u) << log.Text();
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
    GameShaderGuard().Reset(ShaderGuard::DefaultSettings());
}

// Every shader the engine ships compiles and links in the guard, and the game's tree ships none
// it would refuse.
TEST(ShaderGuard, EveryShippedShaderPasses) {
    ShaderGuard guard(GuardTestSettings());
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ENGINE_GAME_DIR)) {
        if (entry.path().extension() != ".vert") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string vertex = ReadTextFile(entry.path().string());
        const std::string fragment = ReadTextFile(WithExtension(entry.path().string(), ".frag"));
        const std::string geometry = ReadTextFile(WithExtension(entry.path().string(), ".geom"));
        std::vector<ShaderGuard::Stage> stages{{GL_VERTEX_SHADER, &vertex}};
        if (fs::exists(WithExtension(entry.path().string(), ".geom"))) stages.push_back({GL_GEOMETRY_SHADER, &geometry});
        stages.push_back({GL_FRAGMENT_SHADER, &fragment});
        const ShaderGuard::Verdict verdict = guard.Check(stages);
        if (verdict.outcome == ShaderGuard::Outcome::Unavailable) GTEST_SKIP() << verdict.message;
        EXPECT_EQ(verdict.outcome, ShaderGuard::Outcome::Passed) << verdict.message;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(guard.ChildrenStarted(), 1);
}

// A stop ends the check under way and kills the child; SIGTERM does the same, even while the child
// hangs (the time limit here is far longer than any test runs).
TEST(ShaderGuard, StopAndSigtermEndTheCheckUnderWay) {
    REQUIRE_GL();
    const std::string fragment = GuardedSwitch(4000);
    const std::string vertex = kGuardVertex;
    const std::vector<ShaderGuard::Stage> stages{{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &fragment}};
    ShaderGuard::Settings patient = GuardTestSettings();
    patient.processorLimit = 600000ms;
    {
        ShaderGuard guard(patient);
        ShaderGuard::Verdict verdict;
        std::thread worker([&] { verdict = guard.Check(stages); });
        while (guard.ChildrenStarted() == 0) std::this_thread::sleep_for(1ms);
        guard.Stop();
        worker.join();
        EXPECT_EQ(verdict.outcome, ShaderGuard::Outcome::Stopped) << verdict.message;
        EXPECT_EQ(guard.Check(stages).outcome, ShaderGuard::Outcome::Stopped);
    }
    EXPECT_EXIT(
        {
            InstallQuitSignalHandlers();
            ShaderGuard guard(patient);
            std::thread signaller([&] {
                while (guard.ChildrenStarted() == 0) std::this_thread::sleep_for(1ms);
                kill(getpid(), SIGTERM);
            });
            const ShaderGuard::Verdict verdict = guard.Check(stages);
            signaller.join();
            _exit(verdict.outcome == ShaderGuard::Outcome::Stopped && QuitSignalled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without its child program the guard refuses every game shader, and says so in one line, not
// one per shader.
TEST(ShaderGuard, WithoutItsProgramGameShadersAreRefusedInOneLine) {
    TempDir dir;
    ShaderGuard::Settings missing = GuardTestSettings();
    missing.executable = (dir / "nowhere").string();
    ShaderGuard guard(missing);
    LogCapture log;
    for (const char* stem : {"a", "b", "c"}) {
        dir.Write(std::string("Shaders/") + stem + ".vert", kGuardVertex);
        dir.Write(std::string("Shaders/") + stem + ".frag", "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n");
        const Shader shader = ReadGuardedShaderSources((dir / "Shaders" / (std::string(stem) + ".vert")).string(),
                                                       std::string("Shaders/") + stem + ".vert", guard);
        EXPECT_FALSE(shader.HasSources());
    }
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].text, "game shaders refused: the compile guard \"" + (dir / "nowhere").string() +
                                       "\" cannot start: No such file or directory");
}

// A program of `script` (a shell script) beside the test's files, made executable.
std::string Script(TempDir& dir, const std::string& name, const std::string& script) {
    const fs::path path = dir.Write(name, "#!/bin/sh\n" + script);
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
}

// The vertex and fragment stages of a shader that builds.
struct GoodStages {
    std::string vertex = kGuardVertex;
    std::string fragment = "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    std::vector<ShaderGuard::Stage> Stages() const { return {{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &fragment}}; }
};

// The processes this one started and has not reaped.
std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        for (pid_t pid = 0; in >> pid;) children.push_back(pid);
    }
    return children;
}

// Waits until every thread of the process is stopped: kill(SIGSTOP) returns before a child running
// on another core has stopped, and it may meanwhile take the next request.
void AwaitStopped(pid_t pid) {
    for (;;) {
        bool all = true;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream in(task.path() / "stat");
            std::string line;
            std::getline(in, line);
            const std::size_t close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'T' && line[close + 2] != 't')
                all = false;
        }
        if (all) return;
        std::this_thread::sleep_for(1ms);
    }
}

// A child's start is no check: one that takes longer than the processor limit of a build (here a
// start delayed by 3 s of sleep, the limit 1 s) is waited for, and its check passes.
TEST(ShaderGuard, ASlowStartIsWaitedFor) {
    REQUIRE_GL();
    TempDir dir;
    ShaderGuard::Settings settings = GuardTestSettings();
    settings.processorLimit = 1000ms;
    settings.executable = Script(dir, "slow", "sleep 3\nexec " + kGuardProgram + " \"$@\"\n");
    ShaderGuard guard(settings);
    const GoodStages good;
    const ShaderGuard::Verdict verdict = guard.Check(good.Stages());
    EXPECT_EQ(verdict.outcome, ShaderGuard::Outcome::Passed) << verdict.message;
}

// A start that fails is tried once more within the check; when that fails too, only this check is
// refused (naming why) and the next check starts a child again.
TEST(ShaderGuard, AFailedStartIsTriedAgainAtTheNextCheck) {
    REQUIRE_GL();
    TempDir dir;
    ShaderGuard::Settings settings = GuardTestSettings();
    // Ends at once on its first two starts, then is the guard.
    settings.executable = Script(dir, "flaky", "n=$(cat " + (dir / "starts").string() + " 2>/dev/null || echo 0)\n"
                                               "echo $((n + 1)) > " + (dir / "starts").string() + "\n"
                                               "[ \"$n\" -ge 2 ] || exit 1\nexec " + kGuardProgram + " \"$@\"\n");
    ShaderGuard guard(settings);
    const GoodStages good;
    const ShaderGuard::Verdict first = guard.Check(good.Stages());
    EXPECT_EQ(first.outcome, ShaderGuard::Outcome::NotStarted);
    EXPECT_EQ(first.message, "the compile guard did not start: it ended at start");
    const ShaderGuard::Verdict second = guard.Check(good.Stages());
    EXPECT_EQ(second.outcome, ShaderGuard::Outcome::Passed) << second.message;
    EXPECT_EQ(guard.ChildrenStarted(), 3);
}

// The verdict counts the child's processor time, not the clock: a shader that needs a fraction of
// the limit passes while the child shares its core with four busy threads (so the build takes
// longer than the limit by the clock), and a hang is refused by processor time.
TEST(ShaderGuard, VerdictsCountProcessorTimeNotTheClock) {
    REQUIRE_GL();
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int core = 0;
    while (!CPU_ISSET(core, &all)) ++core;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    // This thread (and so the child it starts) and the busy threads on one core.
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    std::atomic<bool> busy{true};
    std::vector<std::thread> spinners;
    for (int i = 0; i < 4; ++i)
        spinners.emplace_back([&] {
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            while (busy) {
            }
        });
    ShaderGuard::Settings settings = GuardTestSettings();
    settings.processorLimit = 4000ms;
    ShaderGuard guard(settings);
    const std::string vertex = kGuardVertex;
    // Never built before: the driver's shader cache on disk does not serve it.
    const std::string working = GuardedSwitch(400) + "// " + std::to_string(getpid()) + " " +
                                std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "\n";
    const std::string hanging = GuardedSwitch(4000);
    const auto started = std::chrono::steady_clock::now();
    const ShaderGuard::Verdict passed = guard.Check({{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &working}});
    const auto took = std::chrono::steady_clock::now() - started;
    busy = false;
    for (std::thread& spinner : spinners) spinner.join();
    const ShaderGuard::Verdict refused = guard.Check({{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &hanging}});
    pthread_setaffinity_np(pthread_self(), sizeof all, &all);
    EXPECT_EQ(passed.outcome, ShaderGuard::Outcome::Passed) << passed.message;
    EXPECT_EQ(refused.outcome, ShaderGuard::Outcome::LinkFailed);
    EXPECT_EQ(refused.message, "refused: the driver's linker took more than 4 s of processor time on it");
    std::cout << "shared core: the passing check took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms by the clock\n";
}

// A child that gains no processor time at all (stopped here with SIGSTOP) is refused by the
// wall-clock backstop, and the next check gets a fresh child.
TEST(ShaderGuard, AChildWithoutProgressIsRefusedByTheBackstop) {
    REQUIRE_GL();
    ShaderGuard::Settings settings = GuardTestSettings();
    settings.stallLimit = 1000ms;
    ShaderGuard guard(settings);
    const GoodStages good;
    ASSERT_EQ(guard.Check(good.Stages()).outcome, ShaderGuard::Outcome::Passed);  // the child is started and idle
    const std::vector<pid_t> children = ChildProcesses();
    ASSERT_EQ(children.size(), 1u);
    kill(children[0], SIGSTOP);
    AwaitStopped(children[0]);
    const ShaderGuard::Verdict stalled = guard.Check(good.Stages());
    EXPECT_EQ(stalled.outcome, ShaderGuard::Outcome::StageFailed);
    EXPECT_EQ(stalled.message, "refused: the driver's compiler made no progress for 1 s");
    EXPECT_EQ(guard.Check(good.Stages()).outcome, ShaderGuard::Outcome::Passed);
    EXPECT_EQ(guard.ChildrenStarted(), 2);
}

// Checks from several threads run at once, each in a child of its own, so hanging shaders cost one
// limit, not one each (the limit here is far longer than any test runs: the checks are stopped
// once all three children are at work); once the last hold ends no child is left.
TEST(ShaderGuard, ChecksRunInParallelChildrenStoppedAfterTheLoad) {
    REQUIRE_GL();
    ShaderGuard::Settings settings = GuardTestSettings();
    settings.processorLimit = 600000ms;
    settings.children = 3;
    ShaderGuard guard(settings);
    guard.Hold();
    const std::string vertex = kGuardVertex, hanging = GuardedSwitch(4000);
    std::vector<ShaderGuard::Verdict> verdicts(3);
    std::vector<std::thread> loads;
    for (ShaderGuard::Verdict& verdict : verdicts)
        loads.emplace_back([&] { verdict = guard.Check({{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &hanging}}); });
    const auto giveUp = std::chrono::steady_clock::now() + 600s;
    while (guard.ChildrenAlive() < 3 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(guard.ChildrenAlive(), 3);  // all three at once
    guard.Stop();
    for (std::thread& load : loads) load.join();
    for (const ShaderGuard::Verdict& verdict : verdicts) EXPECT_EQ(verdict.outcome, ShaderGuard::Outcome::Stopped);
    EXPECT_EQ(guard.ChildrenStarted(), 3);
    guard.Resume();
    const GoodStages good;
    EXPECT_EQ(guard.Check(good.Stages()).outcome, ShaderGuard::Outcome::Passed);
    EXPECT_EQ(guard.ChildrenAlive(), 1);
    guard.Release();
    EXPECT_EQ(guard.ChildrenAlive(), 0);
    EXPECT_TRUE(ChildProcesses().empty());
}

} // namespace
