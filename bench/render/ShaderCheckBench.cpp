// The shader source check against reading the sources it checks, and the compile's hand-over to
// the thread it runs on against the compile itself. The compile benchmark needs a display (run
// under xvfb-run) and skips itself without one.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BenchContext.h"
#include "Median.h"
#include "render/Shader.h"
#include "render/ShaderIOHandler.h"
#include "render/ShaderSourceCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Every shader stage file the game ships, engine and game trees.
std::vector<std::string> ShippedShaderFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ENGINE_GAME_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".vert" || extension == ".frag" || extension == ".geom") files.push_back(entry.path().string());
    }
    return files;
}

// Each iteration, interleaved: reading every shipped shader file, then checking every one of them.
// Reports medians: the reading ("read_ms"), the check ("check_ms", the iteration time) and the
// check over the reading ("check_x").
void BM_ShaderSourceCheck(benchmark::State& state) {
    const std::vector<std::string> files = ShippedShaderFiles();
    std::vector<std::string> sources(files.size());
    std::vector<double> reads, checks;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (std::size_t i = 0; i < files.size(); ++i) sources[i] = ReadTextFile(files[i]);
        reads.push_back(Seconds(start));
        start = Clock::now();
        std::size_t refused = 0;
        for (const std::string& source : sources) refused += CheckShaderSource(source).has_value();
        checks.push_back(Seconds(start));
        if (refused != 0) return state.SkipWithError("a shipped shader is refused");
        state.SetIterationTime(checks.back());
    }
    for (const std::string& source : sources) bytes += source.size();
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["read_ms"] = Median(reads) * 1e3;
    state.counters["check_ms"] = Median(checks) * 1e3;
    state.counters["check_x"] = Median(checks) / std::max(Median(reads), 1e-12);
}
BENCHMARK(BM_ShaderSourceCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

const char* const kVertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
const char* const kFragment = "#version 330 core\nout vec4 colour;\nuniform vec4 tint;\nvoid main() { colour = tint; }\n";

// A small program compiled and linked on this thread with the driver's calls alone: what Compile
// does without its checks, its hand-over and its uniform tables.
void CompileHere() {
    const GLuint program = glCreateProgram();
    for (const auto& [kind, text] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, kVertex}, {GL_FRAGMENT_SHADER, kFragment}}) {
        const GLuint stage = glCreateShader(kind);
        glShaderSource(stage, 1, &text, nullptr);
        glCompileShader(stage);
        glAttachShader(program, stage);
        glDeleteShader(stage);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    benchmark::DoNotOptimize(linked);
    glDeleteProgram(program);
}

// Each iteration, interleaved: the hand-over alone (RunOnCompileStack with nothing to do), the same
// small program built by Shader::Compile (hand-over included) and by the driver's calls here.
// Reports medians in microseconds and the hand-over over the driver's build ("handoff_x") and
// Compile's build over it ("compile_x").
void BM_ShaderCompileHandOff(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    std::vector<double> handoffs, compiles, here;
    for (auto _ : state) {
        auto start = Clock::now();
        RunOnCompileStack([] {});
        handoffs.push_back(Seconds(start));
        start = Clock::now();
        {
            Shader shader{std::string(kVertex), std::string(kFragment)};
            shader.Compile();
            if (shader.Program() == 0) return state.SkipWithError("the program did not build");
        }
        compiles.push_back(Seconds(start));
        start = Clock::now();
        CompileHere();
        here.push_back(Seconds(start));
        state.SetIterationTime(compiles.back());
    }
    state.counters["handoff_us"] = Median(handoffs) * 1e6;
    state.counters["compile_us"] = Median(compiles) * 1e6;
    state.counters["driver_us"] = Median(here) * 1e6;
    state.counters["handoff_x"] = Median(handoffs) / std::max(Median(here), 1e-12);
    state.counters["compile_x"] = Median(compiles) / std::max(Median(here), 1e-12);
}
BENCHMARK(BM_ShaderCompileHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

} // namespace
