#pragma once
// ShaderGuard: compiles and links a shader program first in a child process (the program
// "shader_guard", built beside the game), with a GL context of its own on the same display, so that
// whatever the driver's compiler does with a source (crash, hang, run away with memory) reaches
// only the child. The game then compiles in process only what passed there: the driver is the same,
// the child's compile stack (Limits::ShaderGuardStackBytes) is smaller than the game's
// (Limits::ShaderCompileStackBytes), and a source is not trusted more than the child found it.
//
// One child serves every check; it is started on the first check (or by Start, to overlap its
// start with other work) and kept until Stop or the guard's end. A check waits at most the time
// limit for the child's answer; the child's address space may grow by the memory limit over what
// its context took. A child that crashes or runs out of time is killed, its source refused, and a
// fresh child serves the next check.
//
// Stopping: Stop, or SIGINT/SIGTERM noted by core/QuitRequest, ends the check under way within
// Limits::ShaderGuardPollMilliseconds (Stopped) and kills the child; every later check is Stopped.
// When the child cannot start (no program, no display, no GL 3.3 context), every check is
// Unavailable with the reason: the game compiles no game shader it could not check first.
//
// Thread-safe: checks from several threads are served one at a time.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ShaderGuard {
public:
    struct Settings {
        std::string executable;  // empty: "shader_guard" in the folder of the running program
        std::chrono::milliseconds timeLimit;
        std::size_t memoryBytes;
    };
    // The game's: Limits::ShaderGuardTimeMilliseconds and Limits::ShaderGuardMemoryBytes.
    static Settings DefaultSettings();

    struct Stage {
        std::uint32_t kind;  // GL_VERTEX_SHADER, GL_GEOMETRY_SHADER or GL_FRAGMENT_SHADER
        const std::string* source;
    };

    enum class Outcome {
        Passed,       // compiled and linked in the child
        StageFailed,  // `stage` did not compile, or made the driver crash, hang or run out of memory
        LinkFailed,   // the program did not link, or linking crashed, hung or ran out of memory
        Unavailable,  // no child could be started: `message` says why
        Stopped,      // the guard was stopped (the game is quitting): nothing to report
    };
    struct Verdict {
        Outcome outcome = Outcome::Passed;
        std::size_t stage = 0;  // index into the stages, for StageFailed
        std::string message;    // what happened ("does not compile: <log>", "crashed the driver (SIGSEGV)", ...)
    };

    explicit ShaderGuard(Settings settings = DefaultSettings());
    ~ShaderGuard();
    ShaderGuard(const ShaderGuard&) = delete;
    ShaderGuard& operator=(const ShaderGuard&) = delete;

    // Compiles the stages (1 to 3, each at most Limits::ShaderMaxSourceBytes) and links them in the
    // child.
    Verdict Check(const std::vector<Stage>& stages);
    // Starts the child now when there is none, without waiting for it or for a check under way.
    void Start();
    // Kills the child; every check from now on (and the one under way) is Stopped until Resume.
    void Stop();
    void Resume();
    // Replaces the settings; the child is killed and the guard may be used again (after Stop too).
    void Reset(Settings settings);

    // Children started so far (a fresh one after each crash or time-out).
    int ChildrenStarted() const;

private:
    Verdict CheckLocked(const std::vector<Stage>& stages);
    // Starts the child when needed and hands it the stages; a verdict when that cannot be done.
    std::optional<Verdict> SendLocked(const std::vector<Stage>& stages);
    // Reads the child's answers until it passes, fails, crashes, runs out of time or is stopped.
    Verdict AwaitVerdictLocked(const std::vector<Stage>& stages);
    void StartLocked();
    void KillLocked();

    mutable std::mutex mutex_;
    Settings settings_;
    std::string unavailable_;  // why no child can start; empty while one may
    std::atomic<bool> stopped_{false};  // read by the check under way without the lock
    bool ready_ = false;  // the child sent Ready
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::atomic<int> started_{0};  // read without the lock
    std::chrono::steady_clock::time_point startedAt_;
};

// The guard of the game's shaders (the default settings), killed at exit.
ShaderGuard& GameShaderGuard();
