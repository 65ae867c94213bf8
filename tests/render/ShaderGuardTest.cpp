#include <gtest/gtest.h>

#include <GL/glew.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/QuitRequest.h"
#include "render/ShaderGuard.h"
#include "render/ShaderIOHandler.h"
#include "render/ShaderSourceCheck.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kGuardProgram = std::string(ENGINE_BINARY_DIR) + "/shader_guard";

// Short enough for a test, long enough for an ordinary shader on a loaded machine; the forms that
// hang take minutes. The memory is more than the form that hangs takes in that time.
ShaderGuard::Settings GuardTestSettings() { return ShaderGuard::Settings{kGuardProgram, 5000ms, std::size_t{2} << 30}; }

const char* kGuardVertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";

// A fragment stage: `declarations`, then main with "float a = 1.0;" and `body`.
std::string GuardedFragment(const std::string& declarations, const std::string& body) {
    return "#version 330 core\nout vec4 colour;\nuniform int k;\n" + declarations + "\nvoid main() {\n    float a = 1.0;\n" +
           body + "\n}\n";
}

std::string GuardedSum(int terms) {
    std::string sum = "a";
    for (int i = 1; i < terms; ++i) sum += "+a";
    return sum;
}

// A switch of `cases` cases, each written as a call of a macro defined behind a lone CR (so the
// source stays small and the check does not expand it).
std::string GuardedSwitch(int cases) {
    std::string body = "    switch (k) {\n";
    for (int i = 0; i < cases; ++i) body += " C(" + std::to_string(i) + ");";
    return GuardedFragment("// hidden from the check\r#define C(n) case n: a += float(n); break;",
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
    GLuint target = 0, texture = 0, vao = 0, buffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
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
    glDeleteFramebuffers(1, &target);
    glDeleteTextures(1, &texture);
    return pixel[0];
}

// Game shaders that crash the driver's compiler, hang it or make it exhaust memory, and one it
// refuses, all past the source check: each is refused with one line naming its file, the stage and
// what happened, the game compiles none of them, and a good shader loaded after them draws.
TEST(ShaderGuard, HostileFormsAreRefusedAndTheFrameGoesOn) {
    REQUIRE_GL();
    GameShaderGuard().Reset(GuardTestSettings());
    TempDir dir;
    const struct Row {
        const char* stem;
        std::string fragment;
        const char* line;
    } rows[] = {
        // A // comment ended by a lone CR: the driver ends the line there, the check does not.
        {"crash", GuardedFragment("", "    // hidden from the check\r    colour = vec4(" + GuardedSum(30000) + ");"),
         "shader \"Shaders/crash.frag\": fragment stage refused: the driver's compiler crashed on it (SIGSEGV)"},
        {"hang", GuardedSwitch(4000),
         "shader \"Shaders/hang.vert\": program refused: the driver's linker took more than 5 s on it"},
        {"memory", GuardedFragment("const int one = 1, size = 1000000000;", "    float x[size];\n    x[k] = a;\n    colour = vec4(x[k + 1]);"),
         "shader \"Shaders/memory.vert\": program refused: the driver's linker ran out of memory on it (more than 2048 MiB)"},
        {"error", GuardedFragment("", "    colour = vec4(a) }"),
         "shader \"Shaders/error.frag\": fragment stage does not compile: 0:7(19): error: syntax error, unexpected '}', expecting ',' or ';'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stem);
        ASSERT_EQ(CheckShaderSource(row.fragment), std::nullopt);  // it reaches the driver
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
    patient.timeLimit = 600000ms;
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

// Without its child program the guard refuses every game shader, naming the reason.
TEST(ShaderGuard, WithoutItsProgramGameShadersAreRefused) {
    TempDir dir;
    ShaderGuard guard(ShaderGuard::Settings{(dir / "nowhere").string(), 5000ms, std::size_t{1} << 30});
    dir.Write("Shaders/a.vert", kGuardVertex);
    dir.Write("Shaders/a.frag", "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n");
    LogCapture log;
    const Shader shader = ReadGuardedShaderSources((dir / "Shaders/a.vert").string(), "Shaders/a.vert", guard);
    EXPECT_FALSE(shader.HasSources());
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].text.find("shader \"Shaders/a.vert\": refused: the compile guard \"" + (dir / "nowhere").string() +
                                       "\" cannot start: No such file or directory"),
              0u)
        << log.Text();
}

} // namespace
