// The shader source check against reading the sources it checks, the compile's hand-over to the
// thread it runs on against the compile itself, and the start-up cost of compiling game shaders
// first in the compile guard's child against compiling them in process. The compile benchmarks
// need a display (run under xvfb-run) and skip themselves without one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchContext.h"
#include "Median.h"
#include "core/Limits.h"
#include "render/Shader.h"
#include "render/ShaderGuard.h"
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

namespace {

// The compile guard's child program, beside the game program (the benchmark runs one folder down).
std::string GuardProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "shader_guard").string();
}

// One program's stage sources.
struct ProgramSources {
    std::string vertex, fragment;
    std::optional<std::string> geometry;
};

// The programs the engine ships (the sample game's own tree holds no shader: there the guard is
// never started and costs nothing), as the game would load them were they game shaders.
std::vector<ProgramSources> ShippedPrograms() {
    std::vector<ProgramSources> programs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ENGINE_GAME_DIR)) {
        if (entry.path().extension() != ".vert") continue;
        const std::string path = entry.path().string();
        ProgramSources program{ReadTextFile(path), ReadTextFile(WithExtension(path, ".frag")), std::nullopt};
        if (std::filesystem::exists(WithExtension(path, ".geom"))) program.geometry = ReadTextFile(WithExtension(path, ".geom"));
        programs.push_back(std::move(program));
    }
    return programs;
}

// 50 different programs of a game's usual size: a textured, lit surface with a few effects.
std::vector<ProgramSources> FiftyPrograms() {
    std::vector<ProgramSources> programs;
    for (int i = 0; i < 50; ++i) {
        const std::string k = std::to_string(i + 1) + ".0";
        programs.push_back(ProgramSources{
            "#version 330 core\nlayout(location = 0) in vec3 aPosition;\nlayout(location = 1) in vec2 aUv;\n"
            "layout(location = 2) in vec3 aNormal;\nuniform mat4 projection;\nuniform mat4 view;\nuniform mat4 model;\n"
            "out vec2 uv;\nout vec3 normal;\nout vec3 world;\nvoid main() {\n    vec4 w = model * vec4(aPosition, 1.0);\n"
            "    world = w.xyz;\n    uv = aUv * " + k + ";\n    normal = mat3(model) * aNormal;\n"
            "    gl_Position = projection * view * w;\n}\n",
            "#version 330 core\nin vec2 uv;\nin vec3 normal;\nin vec3 world;\nuniform sampler2D theTexture;\n"
            "uniform sampler2D theTextureNormal;\nuniform vec3 eyePosition;\nuniform vec4 tintColor;\nuniform float effect_x;\n"
            "out vec4 colour;\nvec3 Light(vec3 n, vec3 l, vec3 v) {\n    float d = max(dot(n, l), 0.0);\n"
            "    float s = pow(max(dot(reflect(-l, n), v), 0.0), " + k + ");\n    return vec3(d + s);\n}\n"
            "void main() {\n    vec3 n = normalize(normal + texture(theTextureNormal, uv).xyz * 0.1);\n"
            "    vec3 v = normalize(eyePosition - world);\n    vec3 lit = vec3(0.0);\n"
            "    for (int i = 0; i < 4; ++i) lit += Light(n, normalize(vec3(float(i) - 1.5, 1.0, 0.5)), v);\n"
            "    vec4 albedo = texture(theTexture, uv + vec2(effect_x, 0.0));\n"
            "    colour = vec4(albedo.rgb * lit * tintColor.rgb, albedo.a);\n}\n",
            std::nullopt});
    }
    return programs;
}

// `source` with a comment naming this run and the round: the driver's shader cache (kept on disk
// across runs) never serves a round from an earlier one.
std::string Fresh(const std::string& source, int round) {
    static const std::string run = std::to_string(getpid()) + "." +
                                   std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    return source + "// run " + run + ", round " + std::to_string(round) + "\n";
}

// Builds every program in process as the engine's shaders are built; false when one fails.
bool CompileInProcess(const std::vector<ProgramSources>& programs, int round) {
    for (const ProgramSources& p : programs) {
        Shader shader(Fresh(p.vertex, round), Fresh(p.fragment, round),
                      p.geometry ? std::optional<std::string>(Fresh(*p.geometry, round)) : std::nullopt);
        shader.Compile();
        if (shader.Program() == 0) return false;
    }
    return true;
}

// The game's way for game shaders: a fresh guard (its child's start included), each program
// checked there, then built in process; false when one fails.
bool CompileGuarded(const std::vector<ProgramSources>& programs, int round, double& startSeconds) {
    ShaderGuard guard(ShaderGuard::Settings{GuardProgram(), std::chrono::milliseconds(Limits::ShaderGuardTimeMilliseconds),
                                            Limits::ShaderGuardMemoryBytes});
    bool first = true;
    for (const ProgramSources& p : programs) {
        const std::string vertex = Fresh(p.vertex, round), fragment = Fresh(p.fragment, round);
        const std::optional<std::string> geometry = p.geometry ? std::optional<std::string>(Fresh(*p.geometry, round)) : std::nullopt;
        std::vector<ShaderGuard::Stage> stages{{GL_VERTEX_SHADER, &vertex}};
        if (geometry) stages.push_back({GL_GEOMETRY_SHADER, &*geometry});
        stages.push_back({GL_FRAGMENT_SHADER, &fragment});
        const auto start = Clock::now();
        if (guard.Check(stages).outcome != ShaderGuard::Outcome::Passed) return false;
        if (first) startSeconds = Seconds(start);  // the child's start and the first program's check
        first = false;
        Shader shader(vertex, fragment, geometry);
        shader.Compile();
        if (shader.Program() == 0) return false;
    }
    return true;
}

// Each iteration, interleaved: the programs built in process (the reference), then the game's way
// for game shaders, guard first. Both on this one thread, one after the other: in the game the
// guard's part runs on the load workers beside the main thread's work, so this is the cost when
// nothing overlaps. Reports medians in milliseconds, the ratio, and the first guarded program's
// time (child start included) as "first_ms".
void ShaderGuardStartUp(benchmark::State& state, const std::vector<ProgramSources>& programs) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    std::vector<double> inProcess, guarded, firsts;
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto start = Clock::now();
        if (!CompileInProcess(programs, round)) return state.SkipWithError("a program did not build");
        inProcess.push_back(Seconds(start));
        double first = 0.0;
        start = Clock::now();
        if (!CompileGuarded(programs, round, first)) return state.SkipWithError("the guard refused a program, or did not start");
        guarded.push_back(Seconds(start));
        firsts.push_back(first);
        state.SetIterationTime(guarded.back());
    }
    state.counters["programs"] = static_cast<double>(programs.size());
    state.counters["in_process_ms"] = Median(inProcess) * 1e3;
    state.counters["guarded_ms"] = Median(guarded) * 1e3;
    state.counters["first_ms"] = Median(firsts) * 1e3;
    state.counters["ratio"] = Median(guarded) / std::max(Median(inProcess), 1e-12);
}

void BM_ShaderGuardShipped(benchmark::State& state) { ShaderGuardStartUp(state, ShippedPrograms()); }
BENCHMARK(BM_ShaderGuardShipped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ShaderGuardFifty(benchmark::State& state) { ShaderGuardStartUp(state, FiftyPrograms()); }
BENCHMARK(BM_ShaderGuardFifty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
