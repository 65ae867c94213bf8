// The compile's hand-over to the thread it runs on against the compile itself; the start-up cost of
// game shaders built first in the compile guard's children against compiling them in process; a
// load of five hanging game shaders against a load of one; and the main thread's longest frame
// while a game shader of several seconds loads. They need a display (run under xvfb-run) and skip
// themselves without one.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchContext.h"
#include "Median.h"
#include "core/Limits.h"
#include "render/Shader.h"
#include "render/ShaderIOHandler.h"
#include "render/guard/GameShaders.h"
#include "render/guard/ShaderGuard.h"
#include "support/ColourTarget.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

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

// The load workers the game would have here: one fewer than the cores this process may run on.
unsigned LoadWorkers() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores) - 1));
}

// The guard's settings for a benchmark: the game's, with the child program found from here.
ShaderGuard::Settings BenchGuardSettings() {
    ShaderGuard::Settings settings = ShaderGuard::DefaultSettings();
    settings.executable = GuardProgram();
    return settings;
}

// Runs `work(i)` for i in [0, count) on `workers` threads taking the next index in turn, as the
// load workers take jobs.
template <class Work>
void OnWorkers(std::size_t count, unsigned workers, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        });
    for (std::thread& thread : threads) thread.join();
}

// The game's way for game shaders: a fresh guard (its children's start included), each program
// checked there by the load workers, then loaded on this thread from the binary the guard built (or
// compiled from its sources where the driver gives none); false when one fails.
bool CompileGuarded(const std::vector<ProgramSources>& programs, int round, double& startSeconds, double& mainSeconds) {
    ShaderGuard guard(BenchGuardSettings());
    std::vector<ProgramSources> fresh;
    for (const ProgramSources& p : programs)
        fresh.push_back({Fresh(p.vertex, round), Fresh(p.fragment, round),
                         p.geometry ? std::optional<std::string>(Fresh(*p.geometry, round)) : std::nullopt});
    std::vector<ShaderGuard::Verdict> verdicts(fresh.size());
    const auto start = Clock::now();
    std::atomic<bool> first{true};
    OnWorkers(fresh.size(), LoadWorkers(), [&](std::size_t i) {
        const ProgramSources& p = fresh[i];
        std::vector<ShaderGuard::Stage> stages{{GL_VERTEX_SHADER, &p.vertex}};
        if (p.geometry) stages.push_back({GL_GEOMETRY_SHADER, &*p.geometry});
        stages.push_back({GL_FRAGMENT_SHADER, &p.fragment});
        verdicts[i] = guard.Check(stages);
        if (first.exchange(false)) startSeconds = Seconds(start);  // a child's start and the first program's check
    });
    const auto main = Clock::now();
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (verdicts[i].outcome != ShaderGuard::Outcome::Passed) return false;
        Shader shader(fresh[i].vertex, fresh[i].fragment, fresh[i].geometry);
        if (verdicts[i].binary) shader.SetBinary(std::move(*verdicts[i].binary));
        shader.Compile();
        if (shader.Program() == 0) return false;
    }
    mainSeconds = Seconds(main);
    return true;
}

// Each iteration, interleaved: the programs built in process on this thread (the reference), then
// the game's way for game shaders: the guard's checks on the load workers, then the programs loaded
// here. In the game the guard's part runs beside the main thread's other work; here nothing
// overlaps it. Reports medians in milliseconds, the ratio, and the first guarded program's
// time (a child's start included) as "first_ms", and the part of this thread, the programs loaded
// after the checks, as "main_ms".
void ShaderGuardStartUp(benchmark::State& state, const std::vector<ProgramSources>& programs) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    std::vector<double> inProcess, guarded, firsts, mains;
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto start = Clock::now();
        if (!CompileInProcess(programs, round)) return state.SkipWithError("a program did not build");
        inProcess.push_back(Seconds(start));
        double first = 0.0, main = 0.0;
        start = Clock::now();
        if (!CompileGuarded(programs, round, first, main)) return state.SkipWithError("the guard refused a program, or did not start");
        guarded.push_back(Seconds(start));
        firsts.push_back(first);
        mains.push_back(main);
        state.SetIterationTime(guarded.back());
    }
    state.counters["programs"] = static_cast<double>(programs.size());
    state.counters["in_process_ms"] = Median(inProcess) * 1e3;
    state.counters["guarded_ms"] = Median(guarded) * 1e3;
    state.counters["first_ms"] = Median(firsts) * 1e3;
    state.counters["main_ms"] = Median(mains) * 1e3;
    state.counters["ratio"] = Median(guarded) / std::max(Median(inProcess), 1e-12);
}

void BM_ShaderGuardShipped(benchmark::State& state) { ShaderGuardStartUp(state, ShippedPrograms()); }
BENCHMARK(BM_ShaderGuardShipped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ShaderGuardFifty(benchmark::State& state) { ShaderGuardStartUp(state, FiftyPrograms()); }
BENCHMARK(BM_ShaderGuardFifty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// A fragment stage whose link takes the driver time growing with `cases` (a switch of that many
// cases, each a macro call, so the source stays small); `salt` makes it a program of its own.
std::string SwitchFragment(int cases, const std::string& salt) {
    std::string body;
    for (int i = 0; i < cases; ++i) body += " C(" + std::to_string(i) + ");";
    return "#version 330 core\nout vec4 colour;\nuniform int k;\n#define C(n) case n: a += float(n); break;\n"
           "void main() {\n    float a = 1.0;\n    switch (k) {\n" + body + "\n    }\n    colour = vec4(a);\n}\n// " + salt + "\n";
}

// A load of `count` hanging game shaders (each refused at the processor limit, here 4 s; the memory
// limit is more than they take in that time) on the load workers, checked by one guard; seconds.
double HangingLoad(int count, int round, bool& refusedOtherwise) {
    ShaderGuard::Settings settings = BenchGuardSettings();
    settings.processorLimit = std::chrono::milliseconds(4000);
    settings.memoryBytes = std::size_t{2} << 30;
    ShaderGuard guard(settings);
    const std::string vertex = kVertex;
    std::vector<std::string> fragments;
    for (int i = 0; i < count; ++i) fragments.push_back(Fresh(SwitchFragment(4000, std::to_string(i)), round));
    const auto start = Clock::now();
    OnWorkers(fragments.size(), std::max(LoadWorkers(), 5u), [&](std::size_t i) {
        const ShaderGuard::Verdict verdict = guard.Check({{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &fragments[i]}});
        if (verdict.message.find("processor time") == std::string::npos) {
            refusedOtherwise = true;
            std::fprintf(stderr, "%s\n", verdict.message.c_str());
        }
    });
    return Seconds(start);
}

// Each iteration, interleaved: a load of one hanging game shader and a load of five. Reports the
// medians in seconds and five over one ("ratio"): with a core free for each child, five cost one
// limit; on fewer cores the children share them and each still gets its whole processor time.
void BM_ShaderGuardHangingLoad(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    std::vector<double> ones, fives;
    int round = 0;
    bool refusedOtherwise = false;
    for (auto _ : state) {
        ++round;
        ones.push_back(HangingLoad(1, round, refusedOtherwise));
        fives.push_back(HangingLoad(5, round, refusedOtherwise));
        if (refusedOtherwise) return state.SkipWithError("a hanging shader was not refused for its processor time");
        state.SetIterationTime(fives.back());
    }
    state.counters["one_s"] = Median(ones);
    state.counters["five_s"] = Median(fives);
    state.counters["ratio"] = Median(fives) / std::max(Median(ones), 1e-12);
    state.counters["cores"] = static_cast<double>(LoadWorkers() + 1);
}
BENCHMARK(BM_ShaderGuardHangingLoad)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

// One loading frame of the main thread as far as the driver goes: a 1280 x 720 target cleared and
// a pixel of it read back (the wait for the frame's end).
class LoadingFrames {
public:
    void Draw() const {
        glBindFramebuffer(GL_FRAMEBUFFER, target_.Framebuffer());
        glViewport(0, 0, 1280, 720);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4];
        glReadPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }

private:
    ColourTarget target_{1280, 720};
};

// Each iteration: a game shader whose build takes the driver seconds is loaded as the game loads
// it (checked by the guard on a load worker, then finished on this thread) while this thread draws
// loading frames. Reports medians: the longest frame of the load ("longest_ms"), an ordinary frame
// ("frame_ms"), their ratio ("ratio"), the build of the same program in process as the reference
// ("build_ms": what the finishing frame took when the game built it again), and whether the
// program came from the guard's binary ("binary").
void BM_ShaderGuardLoadingFrames(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const int cases = static_cast<int>(state.range(0));
    std::vector<double> longest, ordinary, builds;
    bool fromBinary = false;
    int round = 0;
    ShaderGuard guard(BenchGuardSettings());
    const LoadingFrames frame;
    for (auto _ : state) {
        ++round;
        const std::string vertex = kVertex, fragment = SwitchFragment(cases, Fresh("", round));
        std::atomic<bool> checked{false};
        ShaderGuard::Verdict verdict;
        std::thread worker([&] {
            verdict = guard.Check({{GL_VERTEX_SHADER, &vertex}, {GL_FRAGMENT_SHADER, &fragment}});
            checked = true;
        });
        std::vector<double> frames;
        bool finished = false;
        while (!finished) {
            const auto start = Clock::now();
            frame.Draw();
            if (checked) {
                worker.join();
                if (verdict.outcome != ShaderGuard::Outcome::Passed) return state.SkipWithError(verdict.message.c_str());
                Shader shader(vertex, fragment);
                if (verdict.binary) shader.SetBinary(std::move(*verdict.binary));
                shader.Compile();
                if (shader.Program() == 0) return state.SkipWithError("the program did not load");
                fromBinary = shader.BuiltFromBinary();
                finished = true;
            }
            frames.push_back(Seconds(start));
        }
        longest.push_back(*std::max_element(frames.begin(), frames.end()));
        ordinary.push_back(Median(frames));
        const auto start = Clock::now();
        Shader again(vertex, Fresh(fragment, round));
        again.Compile();
        builds.push_back(Seconds(start));
        state.SetIterationTime(longest.back());
    }
    state.counters["longest_ms"] = Median(longest) * 1e3;
    state.counters["frame_ms"] = Median(ordinary) * 1e3;
    state.counters["ratio"] = Median(longest) / std::max(Median(ordinary), 1e-12);
    state.counters["build_ms"] = Median(builds) * 1e3;
    state.counters["binary"] = fromBinary ? 1.0 : 0.0;
}
BENCHMARK(BM_ShaderGuardLoadingFrames)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
